#!/usr/bin/env bash
# The nightly close comes while the size box is open: the tick closes the
# box and the board, and the program ends with status 0.
. "$(dirname "$0")/lib.sh"
command -v faketime >/dev/null 2>&1 || { echo "SKIP: faketime is not installed"; exit $SKIP; }

start_screen
make_database
started=$(date +%s%N)
start_board faketime "$(date +%F) 00:30:00"
board=$(wait_window "Active Jobs" 15)
press_keys "$board" s
wait_window "Jobboard" 3 >/dev/null
opened_ms=$((($(date +%s%N) - started) / 1000000))
(( opened_ms < 4500 )) || fail "the box opened only after $opened_ms ms, too close to the first tick"
note "box open after $opened_ms ms"
wait_exit 12
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
note "ended after $elapsed_ms ms with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
(( elapsed_ms >= 4500 )) || fail "ended after $elapsed_ms ms, before the first tick"
[ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "the box is still there"
note "PASS"
