#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan + libFuzzer, bounds-checked
# containers) in build-fuzz/ and runs each for SECONDS (default 20), or until
# FUZZ_RUNS executions. Exits non-zero when a target crashes, leaks, times out
# or fails to build; the input that did it is left in build-fuzz/fuzz/artifacts/.
#
#   fuzz/run.sh [SECONDS]
#
# The targets (fuzz_<name>):
#   table      a .DB (and .MB) opened, every value read, refreshed unchanged
#   memo       one blob read from a .MB
#   index      one index file of a small keyed table
#   header     a table or index header parsed
#   filter     a filter text parsed and tested on rows
#   colour     a colour text converted
#   swap       a table opened, replaced by another image, refreshed, compared
#              with the same file opened afresh
#   board_swap the job table opened as the board opens it (job fields, the
#              board's filter), replaced, refreshed, every row read
#   request    a web request's head parsed
#
# A long run, aiming at 10 million executions per target (each runs at a few
# thousand a second, so this takes hours; one target at a time):
#   FUZZ_RUNS=10000000 fuzz/run.sh 36000
# Beside other work, at low priority, give each input longer than the usual
# 10 s: libFuzzer's time limit is wall time, and an input that takes
# milliseconds alone can wait longer than that for a core while a build runs:
#   FUZZ_RUNS=10000000 FUZZ_TIMEOUT=60 nice -n 19 fuzz/run.sh 36000
# The corpus a run finds is kept in build-fuzz/fuzz/corpus/ for the next.
# fuzz/regressions/<target>/ holds inputs that once found a fault; every run
# tries them first.
#
# The test command runs a short pass that is the same every time: a fixed
# number of executions from a fixed seed, from the seed inputs only
# (FUZZ_RUNS=... FUZZ_SEED=1 FUZZ_FRESH=1), so the machine's load can make it
# slower but never changes what it tries.
#
# Environment: FUZZ_TARGETS (default: every target but the ones in
# FUZZ_WAITING), FUZZ_WAITING (targets left out of the default list while a
# fault they find is being mended elsewhere; default none),
# FUZZ_RUNS (executions per target, default no limit), FUZZ_SEED (the
# fuzzer's random seed, default a new one each run), FUZZ_FRESH=1 (start from
# the seed inputs alone and keep nothing found), FUZZ_MAX_LEN (input
# length limit; default per target), FUZZ_TIMEOUT (per input, seconds;
# default 10), FUZZ_ARGS (more libFuzzer options), JOBBOARD_FIXTURES_DIR
# (extra seed files, default ../shared/fixtures/paradox beside the source
# tree, used when present).
set -euo pipefail

seconds="${1:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
all="table memo index header filter colour swap board_swap request"
waiting="${FUZZ_WAITING-}"
default_targets=""
for t in $all; do
  [[ " $waiting " == *" $t "* ]] || default_targets+="$t "
done
targets="${FUZZ_TARGETS:-$default_targets}"
runs_limit="${FUZZ_RUNS:--1}"
timeout="${FUZZ_TIMEOUT:-10}"
read -r -a extra <<<"${FUZZ_ARGS:-}"
[[ -n "${FUZZ_SEED:-}" ]] && extra+=(-seed="$FUZZ_SEED")
fixtures="${JOBBOARD_FIXTURES_DIR:-$root/../shared/fixtures/paradox}"

# The longest input worth trying: room for a few blocks of a table (two, for
# the swap targets), a header, or a line of text.
max_len_of() {
  case "$1" in
    header) echo 8192 ;;
    filter) echo 512 ;;
    colour) echo 64 ;;
    request) echo 2048 ;;
    *) echo 65536 ;;
  esac
}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOBBOARD_BUILD_FUZZ=ON \
    -DJOBBOARD_BUILD_TESTS=OFF -DJOBBOARD_BUILD_BENCH=OFF -DJOBBOARD_BUILD_GUI=OFF
fi
cmake --build "$build" --target fuzzers

out="$build/fuzz"
seeds="$out/seeds"
if [[ -d "$fixtures" ]]; then
  rm -rf "$out/fixture-seeds"
  "$build/bin/fuzz_seeds" "$out/fixture-seeds" "$fixtures"
fi
mkdir -p "$out/artifacts" "$out/logs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

stat_of() { grep -o "stat::$1: *[0-9]*" "$2" | grep -o '[0-9]*$' || true; }

failed=()
summary=()
for t in $targets; do
  corpus="$out/corpus/$t" # what the fuzzer finds, kept from run to run
  if [[ "${FUZZ_FRESH:-0}" == 1 ]]; then
    corpus="$out/fresh/$t"
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus"
  inputs=("$corpus")
  [[ -d "$seeds/$t" ]] && inputs+=("$seeds/$t")
  [[ -d "$root/fuzz/regressions/$t" ]] && inputs+=("$root/fuzz/regressions/$t")
  [[ -d "$out/fixture-seeds/$t" ]] && inputs+=("$out/fixture-seeds/$t")
  log="$out/logs/$t.log"
  echo "== fuzz_$t for ${seconds}s (log: $log)"
  set +e
  TIMEFORMAT="%U %S"
  { time "$build/bin/fuzz_$t" -max_total_time="$seconds" -runs="$runs_limit" \
      -max_len="${FUZZ_MAX_LEN:-$(max_len_of "$t")}" -timeout="$timeout" -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
      "${extra[@]}" "${inputs[@]}" >"$log" 2>&1; } 2>"$out/logs/$t.cpu"
  rc=$?
  set -e
  runs="$(stat_of number_of_executed_units "$log")"
  rate="$(stat_of average_exec_per_sec "$log")"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)"
  # The rate per second of CPU time: what the target does on a core of its
  # own, whatever else the machine is running.
  read -r user sys <"$out/logs/$t.cpu" || true
  cpu_rate="$(awk -v n="${runs:-0}" -v u="${user:-0}" -v s="${sys:-0}" \
    'BEGIN { if (u + s > 0) printf "%d", n / (u + s); else print "?" }')"
  summary+=("fuzz_$t: ${runs:-?} executions, ${rate:-?}/s, ${cpu_rate}/CPU-s, ${cov:-cov: ?}, exit $rc")
  if [[ $rc -ne 0 ]]; then
    failed+=("$t")
    echo "!! fuzz_$t failed (exit $rc):"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal|Assertion|Test unit written' "$log" | head -20 || true
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed: ${failed[*]}; inputs in $out/artifacts/"
  exit 1
fi
