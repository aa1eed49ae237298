#!/usr/bin/env bash
# The nightly close comes while the size box is open: the tick closes the
# box and the board, and the program ends with status 0. The board starts at
# 10:00 on a clock the script moves: the box is opened, the board is seen
# still up with it after a tick, and only then is the clock put at 00:30, so
# the next tick is the first in the nightly hour whenever it comes.
. "$(dirname "$0")/lib.sh"

use_file_clock 10:00:00
start_demo_board "${FILE_CLOCK[@]}"
id=$(wait_first_tick 60)
press_keys "$id" s
wait_window "Jobboard" 30 >/dev/null
note "box open"

# In the day the box and the board stay through the ticks (6 s: at least one
# on an unloaded machine; a late tick only makes this check weaker, never
# wrong).
sleep 6
kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended with the box open in the day"
[ "$(count_windows_titled "Jobboard")" -eq 1 ] || fail "the box closed in the day"

set_clock 00:30:00
note "clock at 00:30"
wait_exit 60
note "ended with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
[ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "the box is still there"
note "PASS"
