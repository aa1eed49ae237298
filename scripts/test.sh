#!/usr/bin/env bash
# Builds everything and runs every test: a short fuzzing pass, CTest, then the
# Qt-free unit tests again built with AddressSanitizer, UndefinedBehaviorSanitizer,
# bounds-checked containers and the thread-owner checks (build-asan/), where
# the first report fails the run; then the thread tests (the board's core, the
# engine, the reader's watchdog) and the board itself under a live writer
# with a held read, built with ThreadSanitizer and the thread-owner checks
# (build-tsan/), where any report on the project's code fails it; last the
# Windows check (scripts/windows-check.sh). Prints how long each step took.
#
# Environment: FUZZ_RUNS (executions per fuzz target, default 10000; 0 skips
# the pass), TEST_SANITIZERS=0 skips the ASan/UBSan run, TEST_TSAN=0 the
# ThreadSanitizer run, JOBBOARD_SKIP_WINDOWS=1 the Windows check.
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
    -DJOBBOARD_SANITIZE=ON -DJOBBOARD_CHECKED_STD=ON -DJOBBOARD_THREAD_CHECKS=ON >/dev/null
  cmake --build build-asan --parallel
  # Any report ends the test that made it with a failure.
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure --parallel 2
  step "sanitizer build and run"
fi

if [ "${TEST_TSAN:-1}" != 0 ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DJOBBOARD_BUILD_BENCH=OFF -DJOBBOARD_TSAN=ON -DJOBBOARD_THREAD_CHECKS=ON >/dev/null
  cmake --build build-tsan --parallel --target board_core_tests exit_while_reading engine_tests \
    engine_table_tests engine_filter_tests paradox_unit_tests jobboard jobdb holdfs e2e_tables
  # Reports inside Qt, GLib and the X libraries (not built with TSan) are
  # set aside by tests/tsan-suppressions.txt, which says why; any other
  # report ends the test that made it with a failure.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt" \
    ctest --test-dir build-tsan --output-on-failure --parallel 2 \
      -R '^(board|engine)\.|^ReadWatchdog\.|^JobdbReadTimeout\.|^share\.exits$'
  step "ThreadSanitizer build and run"
fi

# Windows: the Qt-free core and jobdb cross-built with mingw-w64 and run under wine,
# also while another Windows process holds the tables open. JOBBOARD_SKIP_WINDOWS=1 skips it.
if [ "${JOBBOARD_SKIP_WINDOWS:-0}" != 1 ]; then
  ./scripts/windows-check.sh
  step "Windows check"
fi
