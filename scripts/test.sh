#!/usr/bin/env bash
# Builds everything and runs every test: a short fuzzing pass, then CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
if [ -x fuzz/run.sh ]; then
  ./fuzz/run.sh "${FUZZ_SECONDS:-10}"
fi
ctest --test-dir build --output-on-failure --parallel 2

# Windows: the Qt-free core and jobdb cross-built with mingw-w64 and run under wine,
# also while another Windows process holds the tables open. JOBBOARD_SKIP_WINDOWS=1 skips it.
[ "${JOBBOARD_SKIP_WINDOWS:-0}" = 1 ] || ./scripts/windows-check.sh
