#!/usr/bin/env bash
# The pointer over the board (its shape as the X server reports it): shown
# at first, hidden after HidePointerAfter seconds without a movement (also
# once the first tick has shown the board anew on top), back at once when
# the mouse moves; the S key and a double-click work as before.
. "$(dirname "$0")/lib.sh"
: "${E2E_XSTATE:?path of the e2e_xstate helper}"

pointer() { "$E2E_XSTATE" pointer; }

start_screen
make_database
printf '[JobBoard]\nHidePointerAfter=2\n' >>"$XDG_CONFIG_HOME/jobboard/aliases.ini"
xdotool mousemove --sync 600 300 >/dev/null 2>&1 || true
start_board
wait_window "Active Jobs" 30 >/dev/null
first=$(pointer)
id=$(wait_first_tick 30) # shown anew on top: a window of its own
sleep 3.5
still=$(pointer)
note "at the start: $first; still for 3.5 s after the first tick: $still"
[ "$first" = shown ] || fail "the pointer was hidden at once"
[ "$still" = blank ] || fail "the pointer did not hide over the board ($still)"

xdotool mousemove --sync 640 320 >/dev/null 2>&1 || xdotool mousemove 640 320
sleep 0.2
moved=$(pointer)
note "moved: $moved"
[ "$moved" = shown ] || fail "the pointer did not come back when the mouse moved ($moved)"
sleep 3.5
[ "$(pointer)" = blank ] || fail "the pointer did not hide again"

size_box_then_close "$id"
note "PASS"
