#!/usr/bin/env bash
# Builds everything and runs every test: a short fuzzing pass, CTest, then the
# Qt-free unit tests again built with AddressSanitizer, UndefinedBehaviorSanitizer
# and bounds-checked containers (build-asan/), where the first report fails
# the run; last the Windows check (scripts/windows-check.sh). Prints how long
# each step took.
#
# Environment: FUZZ_RUNS (executions per fuzz target, default 10000; 0 skips
# the pass), TEST_SANITIZERS=0 skips the sanitizer run,
# JOBBOARD_SKIP_WINDOWS=1 skips the Windows check.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Debug builds otherwise put the working folder into ccache's key, so a
# fresh clone in another folder would compile everything again.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

step_started=$SECONDS
step() {
  echo "== $1 took $((SECONDS - step_started)) s"
  step_started=$SECONDS
}

./scripts/setup.sh
./scripts/build.sh
step "build"

# The same inputs every time (a fixed seed and count, the seed inputs only),
# so the load on the machine cannot change the outcome: the count, not the
# time, ends each target (a target takes well under a minute alone; the
# 600 s bound is only there to stop a run that is stuck). An input gets 60 s
# of wall time, not the usual 10: on a loaded machine one that takes
# milliseconds alone can wait seconds for a core.
fuzz_runs="${FUZZ_RUNS:-10000}"
if [ -x fuzz/run.sh ] && [ "$fuzz_runs" != 0 ]; then
  FUZZ_RUNS="$fuzz_runs" FUZZ_SEED=1 FUZZ_FRESH=1 FUZZ_TIMEOUT="${FUZZ_TIMEOUT:-60}" ./fuzz/run.sh 600
  step "fuzzing, $fuzz_runs executions per target"
fi

ctest --test-dir build --output-on-failure --parallel 2
step "ctest"

if [ "${TEST_SANITIZERS:-1}" != 0 ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DJOBBOARD_BUILD_GUI=OFF -DJOBBOARD_BUILD_BENCH=OFF \
    -DJOBBOARD_SANITIZE=ON -DJOBBOARD_CHECKED_STD=ON >/dev/null
  cmake --build build-asan --parallel
  # Any report ends the test that made it with a failure.
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure --parallel 2
  step "sanitizer build and run"
fi

# Windows: the Qt-free core and jobdb cross-built with mingw-w64 and run under wine,
# also while another Windows process holds the tables open. JOBBOARD_SKIP_WINDOWS=1 skips it.
if [ "${JOBBOARD_SKIP_WINDOWS:-0}" != 1 ]; then
  ./scripts/windows-check.sh
  step "Windows check"
fi
