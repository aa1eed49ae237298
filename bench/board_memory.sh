#!/usr/bin/env bash
# The board's resident memory (VmRSS, its private part RssAnon, and its peak
# VmHWM) with an empty job table and with 10,000 and 100,000 jobs: the real
# jobboard on a virtual screen (Xvfb), over a job database that reader_bench
# writes, sampled once the board has run a few ticks. It prints the figures;
# none makes it fail.
#
#   JOBBOARD=build/bin/JobBoard JOBDB=build/bin/jobdb READER_BENCH=build/bin/reader_bench \
#     bash bench/board_memory.sh [ROWS...]        default: 0 10000 100000
#
#   BOARD_MEMORY_SETTLE=16   seconds the board runs before the sample (three ticks)

. "$(dirname "$0")/../tests/e2e/lib.sh"
: "${READER_BENCH:?path of reader_bench}"

settle=${BOARD_MEMORY_SETTLE:-16}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(0 10000 100000)

# status_kib PID KEY: a figure of /proc/PID/status in KiB.
status_kib() {
  awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null
}

start_screen
results=()
for rows in "${sizes[@]}"; do
  export XDG_CONFIG_HOME="$WORK/config$rows"
  export HOME="$WORK/home"
  mkdir -p "$HOME"
  "$READER_BENCH" --write-database "$WORK/data$rows" "$rows" "$XDG_CONFIG_HOME/jobboard/aliases.ini" \
    || fail "cannot write a job database of $rows jobs"
  note "$rows jobs: starting the board"
  start_board
  wait_window "Active Jobs" 120 >/dev/null
  wait_first_tick 60 >/dev/null
  sleep "$settle"
  board=$(board_process)
  [ -n "$board" ] || fail "the board ended with $rows jobs"
  rss=$(status_kib "$board" VmRSS)
  anon=$(status_kib "$board" RssAnon)
  hwm=$(status_kib "$board" VmHWM)
  results+=("$(awk -v n="$rows" -v rss="$rss" -v anon="$anon" -v hwm="$hwm" \
    'BEGIN { printf "%8s jobs: VmRSS %6.1f MiB   of it RssAnon %6.1f MiB   VmHWM %6.1f MiB", n, rss / 1024, anon / 1024, hwm / 1024 }')")
  stop_board
  rm -rf "$WORK/data$rows"
done

echo
echo "The board's memory after $settle s of ticks (the real program, Xvfb). RssAnon is"
echo "its private memory (heap and stacks); the rest of VmRSS is mostly shared libraries"
echo "and the window's shared image:"
printf '%s\n' "${results[@]}"
