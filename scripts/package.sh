#!/usr/bin/env bash
# Builds the Debian package of the board and jobdb with Debian's usual
# hardening flags, checks it with lintian and prints the .deb's path:
#
#   scripts/package.sh [BUILD_DIR]      (default build-deb)
#   sudo apt install ./build-deb/jobboard_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-deb}

# The flags a Debian package build uses; CMake reads CFLAGS, CXXFLAGS and
# LDFLAGS from the environment at its first configure, but not CPPFLAGS
# (where _FORTIFY_SOURCE is), so those go in front.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Build type None: no flags of CMake's own on top of Debian's. Warnings stay
# warnings (JOBBOARD_WERROR is off): a packager's build must not fail on one.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DJOBBOARD_BUILD_TESTS=OFF -DJOBBOARD_BUILD_BENCH=OFF -DJOBBOARD_WERROR=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD" --parallel "${PACKAGE_JOBS:-2}"
rm -f "$BUILD"/jobboard_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/jobboard_*.deb)

if command -v lintian >/dev/null 2>&1; then
  # Errors fail the build; warnings and notes are printed.
  lintian --fail-on error --info "$deb" >&2
else
  echo "lintian is not installed: the package was not checked" >&2
fi
echo "$deb"
