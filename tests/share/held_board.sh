#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The board on a data folder whose file system stops answering (holdfs holds
# every operation): the window keeps its last rows on screen, S opens the
# size box, a box names the folder once the alias's ReadTimeout has passed
# and closes by itself when the folder answers again; held once more, a
# double-click still ends the board with status 0.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${HOLDFS:?path of the holdfs executable}"
share_time_limit 200 # CTest's timeout: 240 s

start_screen
make_database
MNT="$WORK/mnt"
holdfs_mount "$DATA" "$MNT" "$WORK/hold"
# A limit long enough for the size box to come and go first.
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\nReadTimeout=20\n' "$MNT" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
start_board
wait_window "Active Jobs" 60 >/dev/null
board=$(wait_first_tick 60)
read -r gx gy _ _ < <(board_geometry "$board")
# The size box once before the hold, so the board has the focus it has after
# one (its current cell highlighted) in both pictures compared below.
press_keys "$board" s
box=$(wait_window "Jobboard" 30)
press_keys "$box" Return
wait_no_window "Jobboard" 30 || fail "Return did not close the size box"
wait_still_picture "$WORK/before.png" 30 "$gx" "$gy" 1000 600

hold "$MNT"
holdfs_wait_held "$MNT" any 30 # the next tick's first look at the folder
note "held: the board waits on $(holdfs_held "$MNT" | head -n1)"

# The window answers: S opens the size box, Return closes it, and the rows
# on screen are those painted before.
press_keys "$board" s
box=$(wait_window "Jobboard" 30)
text=$(read_box_text "$box")
note "S while held -> box '$text'"
if [ -n "${E2E_CLIPBOARD:-}" ]; then
  [[ "$text" == "Form Height = "* ]] || fail "the size box says '$text'"
fi
press_keys "$box" Return
wait_no_window "Jobboard" 30 || fail "Return did not close the size box"
wait_still_picture "$WORK/held.png" 30 "$gx" "$gy" 1000 600
same_picture "$WORK/before.png" "$WORK/held.png" || fail "the rows on screen changed while the folder was held"

# Once the read has waited the limit, one box says which folder.
box=$(wait_window "Jobboard" 60)
text=$(read_box_text "$box")
note "box while held: '$text'"
if [ -n "${E2E_CLIPBOARD:-}" ]; then
  [[ "$text" == *"The data folder $MNT does not answer"* ]] || fail "the box does not name the folder: '$text'"
fi
sleep 6 # a tick or so more: still one box
[ "$(count_windows_titled "Jobboard")" -eq 1 ] || fail "more than one box for a folder that does not answer"

release "$MNT"
wait_no_window "Jobboard" 60 || fail "the box did not close once the folder answered"
kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended"

# Held again: a double-click closes the board, read or no read. The kernel
# lets the process go only once the file system has answered the request it
# already holds, so the exit status is read after the release.
hold "$MNT"
holdfs_wait_held "$MNT" any 30
double_click_at $((gx + 300)) $((gy + 200))
wait_no_window "Active Jobs" 30 || fail "a double-click did not close the board while a read waited"
release "$MNT"
wait_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after a double-click while held"
note "PASS"
