#!/usr/bin/env bash
# JOBBOARD_SHOW_STATE=maximized fills the whole screen, with a window manager
# (which is asked to maximise it) and on a bare X server (where the board
# covers its screen itself), and the grid is rescaled to it: it reaches the
# right edge and ends where the designed layout scaled to the screen ends.
#
#   SCREEN_SIZE=WxH MAXIMIZED_WM=none|openbox|gone maximized.sh
#
# "gone": openbox ran and was stopped, leaving its announcement on the root
# window naming a window that no longer exists; that is a bare server.
. "$(dirname "$0")/lib.sh"
: "${SCREEN_SIZE:?WxH}" "${MAXIMIZED_WM:?none or openbox}"
require_tools xprop import convert
screen_w=${SCREEN_SIZE%x*} screen_h=${SCREEN_SIZE#*x}

start_screen
if [ "$MAXIMIZED_WM" = gone ]; then
  # A client that stays connected: Xvfb resets (and forgets every property)
  # when its last client leaves.
  xprop -root -spy _NET_SUPPORTING_WM_CHECK >"$WORK/spy.log" 2>&1 &
  HELPER_PIDS+=($!)
fi
if [ "$MAXIMIZED_WM" != none ]; then
  require_tools openbox
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  HELPER_PIDS+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start: $(cat "$WORK/openbox.log")"
fi
if [ "$MAXIMIZED_WM" = gone ]; then
  kill -9 "${HELPER_PIDS[-1]}" # no chance to clean up, as in a crash
  wait "${HELPER_PIDS[-1]}" 2>/dev/null || true
  stale=$(xprop -root _NET_SUPPORTING_WM_CHECK)
  [[ "$stale" == *"window id"* ]] || fail "the stopped openbox left nothing behind: $stale"
  note "openbox stopped; the root window still says: $stale"
fi
make_database
export JOBBOARD_SHOW_STATE=maximized
start_board

# wait_geometry "X Y W H" SECONDS: the board's window has that geometry.
wait_geometry() {
  local want=$1 limit=$2 id got=""
  for _ in $(seq $((limit * 10))); do
    id=$(windows_titled "Active Jobs" | head -n1)
    [ -n "$id" ] && got=$(board_geometry "$id" 2>/dev/null || true)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the board is at '$got', expected '$want'"
}

# pixel X Y: the colour of one point of the screen.
pixel() {
  import -silent -window root -crop "1x1+$1+$2" +repage -format '%[pixel:p{0,0}]' info:
}

wait_window "Active Jobs" 30 >/dev/null
wait_geometry "0 0 $screen_w $screen_h" 30
note "maximised to the whole ${SCREEN_SIZE} screen ($MAXIMIZED_WM)"

# The first tick shows the board anew as a stay-on-top window; it must stay
# maximised.
id=$(wait_on_top 60 "the board is not on top 60 s after it started")
wait_geometry "0 0 $screen_w $screen_h" 30
state=$(xprop -id "$id" _NET_WM_STATE)
[[ "$state" == *_NET_WM_STATE_MAXIMIZED_HORZ* && "$state" == *_NET_WM_STATE_MAXIMIZED_VERT* ]] ||
  fail "the window is not marked maximised: $state"
note "still whole-screen after the first tick: $state"

# The grid (1400 x 995 in the designed 1384 x 1012) scaled to the screen:
# its empty area reaches the right edge, and below it a strip of the form's
# own colour is left (18 px at 1080 lines, 36 at 2160).
xdotool mousemove 0 0
right=$(pixel $((screen_w - 5)) $((screen_h - 60)))
bottom=$(pixel $((screen_w / 2)) $((screen_h - 3)))
note "grid at the right edge: $right; below the grid: $bottom"
[ "$right" = "srgb(255,255,255)" ] || fail "the grid does not reach the right edge (colour $right)"
[ "$bottom" = "srgb(240,240,240)" ] || fail "the grid is not scaled in proportion (colour $bottom below it)"

double_click_at $((screen_w / 2)) $((screen_h / 3))
wait_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
note "PASS"
