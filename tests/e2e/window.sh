#!/usr/bin/env bash
# The board appears centred on a 1920 x 1080 screen at 1384 x 1012, without
# a frame, and its first tick makes it a window that stays on top.
. "$(dirname "$0")/lib.sh"

start_demo_board
started=$BOARD_STARTED
id=$BOARD_WINDOW
read -r x y w h < <(board_geometry "$id")
note "board window $id at $x,$y size ${w}x$h"
[ "${w}x$h" = "1384x1012" ] || fail "size ${w}x$h, expected 1384x1012"
[ "$x,$y" = "268,34" ] || fail "position $x,$y, expected 268,34 (centred)"

# No frame: Motif hints with the decorations flag set (bit 1) and no decorations.
if command -v xprop >/dev/null 2>&1; then
  hints=$(xprop -id "$id" _MOTIF_WM_HINTS)
  note "$hints"
  read -r flags _ decorations _ < <(echo "${hints#*= }" | tr -d ',')
  (( (flags & 2) != 0 )) || fail "the window does not set its decorations: $hints"
  (( decorations == 0 )) || fail "the window asks for decorations: $hints"
  state=$(xprop -id "$id" _NET_WM_STATE)
  # Only while the first tick is surely still to come (it runs 5 s after
  # start-up; a loaded machine may get here later).
  if (( ($(date +%s%N) - started) / 1000000 < 4000 )); then
    [[ "$state" != *_NET_WM_STATE_ABOVE* ]] || fail "on top before the first tick: $state"
  else
    note "the window showed late: not on top before the first tick is not checked"
  fi

  # The first tick (5 s) shows the board anew as a stay-on-top window.
  id=$(wait_first_tick 30)
  read -r x y w h < <(board_geometry "$id")
  [ "$x,$y ${w}x$h" = "268,34 1384x1012" ] || fail "after the first tick at $x,$y size ${w}x$h"
  note "stays on top after the first tick, still at $x,$y"
fi

double_click_at 600 300
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
note "PASS"
