#!/usr/bin/env bash
# The board on a slow share, for figures (timing never fails it): the demo
# options and JOBS generated jobs (their listed ones spread over the order
# table) served through holdfs, the board on a virtual screen.
#
#   bench/slow_share.sh latency JOBS [SECONDS] [DELAY_MS]
#       every read of the folder's files takes DELAY_MS (300) more; for
#       SECONDS (120) after the board is up: PageDown, then S, and the time
#       until the size box is on the screen; prints every latency, their
#       median and maximum, and the boxes that opened by themselves.
#   bench/slow_share.sh boxes JOBS [SECONDS] [RATE]
#       the folder's reads come at RATE (8000000) bytes a second; for SECONDS
#       (300) counts the "does not answer" boxes that open, and the whole
#       reads the board made meanwhile.
#
# Needs the build (build/bin: JobBoard, jobdb, holdfs, e2e_tables,
# e2e_clipboard) and what the end-to-end tests need (Xvfb, xdotool, FUSE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?latency or boxes}
JOBS=${2:?how many jobs}
export JOBBOARD=${JOBBOARD:-$root/build/bin/JobBoard} JOBDB=${JOBDB:-$root/build/bin/jobdb}
export HOLDFS=${HOLDFS:-$root/build/bin/holdfs} E2E_TABLES=${E2E_TABLES:-$root/build/bin/e2e_tables}
export E2E_CLIPBOARD=${E2E_CLIPBOARD:-$root/build/bin/e2e_clipboard}
. "$root/tests/e2e/lib.sh"
. "$root/tests/share/lib.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_screen
make_database
"${DAY_CLOCK[@]}" "$E2E_TABLES" many "$DATA" "$JOBS"
MNT="$WORK/mnt"
case "$mode" in
  latency)
    seconds=${3:-120}
    holdfs_mount "$DATA" "$MNT" "$WORK/hold" --delay-reads-ms "${4:-300}"
    ;;
  boxes)
    seconds=${3:-300}
    holdfs_mount "$DATA" "$MNT" "$WORK/hold" --rate "${4:-8000000}"
    ;;
  *) echo "usage: bench/slow_share.sh latency|boxes JOBS [SECONDS] [DELAY_MS|RATE]" >&2; exit 2 ;;
esac
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$MNT" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
started=$(now_ms)
start_board
board=$(wait_first_tick 3600)
note "$mode: $JOBS jobs; the board is up after $(($(now_ms) - started)) ms"

boxes=0
until=$((SECONDS + seconds))
if [ "$mode" = latency ]; then
  latencies=()
  while [ "$SECONDS" -lt "$until" ]; do
    press_keys "$board" Next
    t=$(now_ms)
    press_keys "$board" s
    box=$(wait_window "Jobboard" 60)
    latencies+=($(($(now_ms) - t)))
    text=$(read_box_text "$box")
    [[ "$text" == "Form Height = "* ]] || { boxes=$((boxes + 1)); note "a box of its own: $text"; }
    press_keys "$box" Return
    wait_no_window "Jobboard" 30 || true
    sleep 1
  done
  sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
  n=${#latencies[@]}
  echo "size box after PageDown then S, ms: ${latencies[*]}"
  echo "samples $n, median $(echo "$sorted" | sed -n "$(((n + 1) / 2))p"), max $(echo "$sorted" | tail -n1)"
else
  seen=""
  while [ "$SECONDS" -lt "$until" ]; do
    id=$(windows_titled "Jobboard" | head -n1)
    if [ -n "$id" ] && [ "$id" != "$seen" ]; then
      boxes=$((boxes + 1))
      seen=$id
      note "a box: $(read_box_text "$id")"
    fi
    sleep 1
  done
fi
echo "boxes that opened by themselves in $seconds s: $boxes"
grep -c "failure box opened" "$WORK/board.log" | sed 's/^/failure boxes in the journal: /' || true
double_click_at 600 300
wait_exit 120 || true
