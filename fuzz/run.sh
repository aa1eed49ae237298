#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan + libFuzzer) in build-fuzz/ and
# runs each for SECONDS (default 20). Exits non-zero when a target crashes,
# leaks, times out or fails to build; the input that did it is left in
# build-fuzz/fuzz/artifacts/.
#
#   fuzz/run.sh [SECONDS]
#
# Environment: FUZZ_TARGETS (default "table memo index"), FUZZ_MAX_LEN (65536),
# FUZZ_TIMEOUT (per input, seconds; default 10), FUZZ_ARGS (more libFuzzer
# options), JOBBOARD_FIXTURES_DIR (extra seed files, default
# ../shared/fixtures/paradox beside the source tree, used when present).
set -euo pipefail

seconds="${1:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
targets="${FUZZ_TARGETS:-table memo index}"
max_len="${FUZZ_MAX_LEN:-65536}"
timeout="${FUZZ_TIMEOUT:-10}"
read -r -a extra <<<"${FUZZ_ARGS:-}"
fixtures="${JOBBOARD_FIXTURES_DIR:-$root/../shared/fixtures/paradox}"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOBBOARD_BUILD_FUZZ=ON \
    -DJOBBOARD_BUILD_TESTS=OFF -DJOBBOARD_BUILD_BENCH=OFF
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

failed=()
summary=()
for t in $targets; do
  corpus="$out/corpus/$t" # what the fuzzer finds, kept from run to run
  mkdir -p "$corpus"
  inputs=("$corpus" "$seeds/$t")
  [[ -d "$out/fixture-seeds/$t" ]] && inputs+=("$out/fixture-seeds/$t")
  log="$out/logs/$t.log"
  echo "== fuzz_$t for ${seconds}s (log: $log)"
  set +e
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
    "${extra[@]}" "${inputs[@]}" >"$log" 2>&1
  rc=$?
  set -e
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)"
  summary+=("fuzz_$t: ${runs:-?} executions, ${cov:-cov: ?}, exit $rc")
  if [[ $rc -ne 0 ]]; then
    failed+=("$t")
    echo "!! fuzz_$t failed (exit $rc):"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal|Test unit written' "$log" | head -20 || true
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed: ${failed[*]}; inputs in $out/artifacts/"
  exit 1
fi
