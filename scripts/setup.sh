#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  ccache                # repeated builds (test runs, clean checkouts) reuse compiled objects
  libgtest-dev          # unit tests
  libxxhash-dev         # XXH3 block digests (header-only, also for the Windows build)
  pxlib-dev             # tests and benchmarks only: an independent Paradox writer/reader
  clang libclang-rt-14-dev  # libFuzzer and the sanitizers
  qt6-base-dev libgl-dev    # the board's window, grid, timer and boxes
  libxcb1-dev               # asking the X server whether a window manager runs
  libxcb-screensaver0-dev   # holding off the screen saver and the monitor's power saving while the board runs
  libxcb-xfixes0-dev libxcb-dpms0-dev  # tests: the pointer's shape, the monitor's power state
  fonts-wine                # Tahoma and MS Sans Serif look-alikes, loaded by file
  xvfb xdotool x11-utils imagemagick  # a virtual screen, input and screenshots for runs without a display
  faketime                  # whole-program tests at a set time of day
  chromium                  # tests/web: the web view's page in a headless browser
  chromium-driver           # tests/web: the open page driven over WebDriver, to see it update itself
  openbox                   # a light window manager for the maximised-board tests
  lintian                   # checks the Debian package (scripts/package.sh)
  fuse3 libfuse3-dev        # tests/share: holdfs, a folder whose reads a test can hold
  samba smbnetfs            # tests/share: the data folder served over SMB and mounted through FUSE
  smbclient                 # tests/share: looking at that share by hand when a run fails
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (a second run of these scripts, the system's own updates)
  # may hold the package locks: wait for them rather than fail.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
