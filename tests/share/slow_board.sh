#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The board on a data folder that answers, but slowly, holding many jobs
# (SLOW_JOBS, 3,000: a 4 MB order table) whose listed ones lie spread over
# the table, so that every page of the list lies in blocks of its own:
#   1. every call to the folder takes SLOW_DELAY_MS (100) ms more: a share
#      far away;
#   2. the folder's reads come at SLOW_RATE (1,000,000) bytes a second and
#      every tick reads the tables whole (FullReadEvery=1): a tick's reads
#      take longer than the alias's ReadTimeout (2 s), no single call does.
# (bench/slow_share.sh runs the same at the sizes and speeds of a real
# share, for figures.)
# In both, once the board is up its window's thread (the process's main
# thread, which holdfs names as the caller) makes no call to the folder; S
# opens the size box within a second (SLOW_BOX_LIMIT_MS) of being pressed
# after each PageDown; and no "does not answer" box opens. The latency of
# each size box is printed.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${HOLDFS:?path of the holdfs executable}"
: "${E2E_TABLES:?path of e2e_tables}"
share_time_limit 330 # CTest's timeout: 400 s

JOBS=${SLOW_JOBS:-3000}
PAGES=${SLOW_PAGES:-8}
BOX_LIMIT_MS=${SLOW_BOX_LIMIT_MS:-1000}

start_screen
make_database
"${DAY_CLOCK[@]}" "$E2E_TABLES" many "$DATA" "$JOBS"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The board's own process: the day clock's wrapper starts it as its child.
board_process() {
  pgrep -P "$BOARD_PID" | head -n1 || echo "$BOARD_PID"
}

# run_slow NAME ALIAS_LINES HOLDFS_OPTION...
run_slow() {
  local name=$1 extra=$2
  shift 2
  local mnt="$WORK/mnt-$name" callers="$WORK/callers-$name.log"
  : >"$callers"
  holdfs_mount "$DATA" "$mnt" "$WORK/hold-$name" --log-callers "$callers" "$@"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\nReadTimeout=2\n%b' "$mnt" "$extra" \
    >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
  start_board
  local board pid mark
  board=$(wait_first_tick 150)
  pid=$(board_process)
  # The board is up: from here its main thread must leave the folder alone.
  mark=$(wc -l <"$callers")
  note "$name: the board is up ($JOBS jobs, process $pid); $mark calls to the folder so far"

  local page started took box text latencies=""
  for page in $(seq "$PAGES"); do
    press_keys "$board" Next
    started=$(now_ms)
    press_keys "$board" s
    box=$(wait_window "Jobboard" 30)
    took=$(($(now_ms) - started))
    latencies+=" $took"
    text=$(read_box_text "$box")
    if [ -n "${E2E_CLIPBOARD:-}" ]; then
      [[ "$text" == "Form Height = "* ]] || fail "$name: after PageDown $page the box says '$text'"
    fi
    [ "$took" -le "$BOX_LIMIT_MS" ] || fail "$name: the size box came $took ms after S (PageDown $page)"
    press_keys "$box" Return
    wait_no_window "Jobboard" 30 || fail "$name: Return did not close the size box"
  done
  note "$name: the size box came, in ms after S:$latencies"

  # Ticks go on meanwhile; a few more, and no box of its own opens.
  sleep 12
  [ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "$name: a box opened by itself: $(read_box_text "$(windows_titled Jobboard | head -n1)")"

  local fromWindow
  fromWindow=$(tail -n +"$((mark + 1))" "$callers" | awk -v t="$pid" '$1 == t' | head -n5)
  [ -z "$fromWindow" ] || fail "$name: the board's window thread called the folder: $fromWindow"
  note "$name: $(($(wc -l <"$callers") - mark)) calls to the folder since, none from the window's thread"

  double_click_at 600 300
  wait_exit 60
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: exit status $EXIT_STATUS"
  holdfs_unmount "$mnt"
}

run_slow delay "" --delay-ms "${SLOW_DELAY_MS:-100}"
run_slow rate "FullReadEvery=1\n" --rate "${SLOW_RATE:-1000000}"
note "slow shares: the board answered and said nothing of a folder that does not answer"
