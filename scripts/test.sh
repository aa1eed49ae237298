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
