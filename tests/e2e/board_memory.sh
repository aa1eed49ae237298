#!/usr/bin/env bash
# The board's resident memory at size: for each job count given (default 0,
# 10000 and 100000) a job database of that many generated jobs, the real
# board started on it on a virtual screen, and its VmRSS and VmHWM read from
# /proc after its first ticks. It prints figures and judges nothing.
#
#   JOBBOARD=build/bin/JobBoard JOBDB=build/bin/jobdb E2E_TABLES=build/bin/e2e_tables \
#     bash tests/e2e/board_memory.sh [JOBS...]
#   MEMORY_SETTLE=12   seconds the board runs (about two ticks) before reading
. "$(dirname "$0")/lib.sh"
: "${E2E_TABLES:?path of e2e_tables}"

settle=${MEMORY_SETTLE:-12}
counts=("$@")
((${#counts[@]})) || counts=(0 10000 100000)

status_kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

start_screen
export XDG_CONFIG_HOME="$WORK/config"
export HOME="$WORK/home"
mkdir -p "$XDG_CONFIG_HOME/jobboard" "$HOME"
printf '%10s %12s %12s %12s\n' jobs OrderHead.DB VmRSS VmHWM
for n in "${counts[@]}"; do
  DATA="$WORK/data-$n"
  "$E2E_TABLES" jobs "$DATA" "$n"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$DATA" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
  cat "$DATA"/* >/dev/null # in the page cache, as on a board that has run a while
  start_board
  wait_window "Active Jobs" 120 >/dev/null
  sleep "$settle"
  kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended on $n jobs"
  rss=$(status_kib "$BOARD_PID" VmRSS)
  hwm=$(status_kib "$BOARD_PID" VmHWM)
  awk -v n="$n" -v size="$(stat -c %s "$DATA/OrderHead.DB")" -v rss="$rss" -v hwm="$hwm" \
    'BEGIN { printf "%10d %8.1f MiB %8.1f MiB %8.1f MiB\n", n, size / 1048576, rss / 1024, hwm / 1024 }'
  kill "$BOARD_PID" 2>/dev/null || true
  wait "$BOARD_PID" 2>/dev/null || true
  BOARD_PID=""
  rm -rf "$DATA"
done
