#!/usr/bin/env bash
# The data folder not there yet when the board starts (the office PC still
# off): the "Application Error" box says so, and behind it the start is tried
# again every five seconds; once the folder is there the box closes by
# itself and the board comes up and ticks. Without the folder, Return still
# ends the program with status 1.
. "$(dirname "$0")/lib.sh"

start_screen
make_database
[ -e /etc/xdg/jobboard/aliases.ini ] && { echo "SKIP: /etc/xdg/jobboard/aliases.ini would be read"; exit $SKIP; }
LATE="$WORK/late"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$LATE" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"

# Never there: a person's Return ends it with status 1.
start_board
box=$(wait_window "Application Error" 30)
sleep 6 # a try or more behind the box
[ "$(count_windows_titled "Application Error")" -eq 1 ] || fail "more than one box"
[ "$(count_windows_titled "Active Jobs")" -eq 0 ] || fail "the board is shown"
press_keys "$box" Return
wait_exit 20
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS after Return, expected 1"

# There after a while: the box goes by itself and the board comes up.
start_board
wait_window "Application Error" 30 >/dev/null
sleep 6
cp -r "$DATA" "$LATE"
wait_no_window "Application Error" 60 || fail "the box stayed after the folder came"
wait_window "Active Jobs" 30 >/dev/null
wait_first_tick 60 >/dev/null
double_click_at 600 300
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
note "PASS"
