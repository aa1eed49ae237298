#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The board started on a data folder that does not answer (holdfs holds
# every operation from before the start): its data is read on a thread of
# its own, so once a call has waited the alias's ReadTimeout one box names
# the folder, before any board is shown; when the folder answers, the box
# closes by itself and the board comes up, ticks, and ends with 0 at a
# double-click.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${HOLDFS:?path of the holdfs executable}"
share_time_limit 150 # CTest's timeout: 180 s

start_screen
make_database
MNT="$WORK/mnt"
holdfs_mount "$DATA" "$MNT" "$WORK/hold"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\nReadTimeout=3\n' "$MNT" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"

hold "$MNT"
start_board
holdfs_wait_held "$MNT" any 30
note "the start waits on $(holdfs_held "$MNT" | head -n1)"

box=$(wait_window "Jobboard" 30)
text=$(read_box_text "$box")
note "box while the start waits: '$text'"
if [ -n "${E2E_CLIPBOARD:-}" ]; then
  [[ "$text" == *" does not answer: nothing has come back for more than 3 s"* ]] || fail "the box says '$text'"
fi
[ "$(count_windows_titled "Active Jobs")" -eq 0 ] || fail "a board is shown before its data was read"

release "$MNT"
wait_no_window "Jobboard" 60 || fail "the box did not close once the folder answered"
board=$(wait_first_tick 60)
grep -q "jobboard: failure box closed by itself \[unanswered:" "$WORK/board.log" ||
  fail "the journal does not say the box closed by itself"
read -r gx gy gw gh < <(board_geometry "$board")
double_click_at $((gx + gw / 2)) $((gy + gh / 3))
wait_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
note "a start that waited on its folder: one box, then the board"
