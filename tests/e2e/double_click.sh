#!/usr/bin/env bash
# A double-click on the grid ends the program with exit status 0; a single
# click does not.
. "$(dirname "$0")/lib.sh"

start_demo_board
read -r x y _ _ < <(board_geometry "$BOARD_WINDOW")
xdotool mousemove $((x + 400)) $((y + 150)) sleep 0.1 click 1
sleep 1
kill -0 "$BOARD_PID" 2>/dev/null || fail "a single click ended the board"

double_click_at $((x + 400)) $((y + 150))
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after the double-click"
[ "$(count_windows_titled "Active Jobs")" -eq 0 ] || fail "the board's window is still there"
note "PASS"
