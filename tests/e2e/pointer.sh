#!/usr/bin/env bash
# The pointer over the board (its shape as the X server reports it): hidden
# after HidePointerAfter seconds without a movement (also once the first
# tick has shown the board anew on top), back at once when the mouse moves,
# hidden again when it stays still; the S key and a double-click work as
# before.
. "$(dirname "$0")/lib.sh"
: "${E2E_XSTATE:?path of the e2e_xstate helper}"

# wait_pointer STATE SECONDS: polls the pointer's shape until it is STATE.
wait_pointer() {
  local state=""
  for _ in $(seq $(($2 * 20))); do
    state=$("$E2E_XSTATE" pointer)
    [ "$state" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the pointer is $state, not $1, after $2 s"
}

start_screen
make_database
printf '[JobBoard]\nHidePointerAfter=3\n' >>"$XDG_CONFIG_HOME/jobboard/aliases.ini"
xdotool mousemove --sync 600 300 >/dev/null 2>&1 || true
start_board
wait_window "Active Jobs" 30 >/dev/null
id=$(wait_first_tick 30) # shown anew on top: a window of its own
wait_pointer blank 10
note "hidden over the board after the first tick"

# Moved: shown at once (well within the 3 s it stays shown), then hidden
# again once it has been still.
moved=$(date +%s%N)
xdotool mousemove --sync 640 320 >/dev/null 2>&1 || xdotool mousemove 640 320
wait_pointer shown 2
note "shown $((($(date +%s%N) - moved) / 1000000)) ms after the move"
wait_pointer blank 10
still=$((($(date +%s%N) - moved) / 1000000))
note "hidden again $still ms after the move"
((still >= 2500)) || fail "hidden again after $still ms, before 3 s of stillness"

size_box_then_close "$id"
note "PASS"
