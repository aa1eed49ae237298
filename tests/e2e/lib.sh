# Shared by the end-to-end scripts: a virtual screen of their own, a job
# database and alias in a temporary folder, the board started on them (all
# three at once: start_demo_board), and helpers that wait for windows and for
# the board's exit. Sourced, not run.
#
# Every wait has a limit; on any exit the board and the screen are stopped
# and the temporary folder removed.

set -euo pipefail

SKIP=77
: "${JOBBOARD:?path of the jobboard executable}"
: "${JOBDB:?path of the jobdb executable}"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${WORK:-}" ] && [ -s "$WORK/board.log" ]; then
    echo "--- board output" >&2
    cat "$WORK/board.log" >&2
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    local alive=no
    kill -0 "$XVFB_PID" 2>/dev/null && alive=yes
    echo "--- screen ${DISPLAY:-?} (Xvfb running: $alive)" >&2
    cat "$WORK/xvfb.log" >&2 2>/dev/null || true
  fi
  exit 1
}

note() { echo "[$(date +%T)] $*"; }

# require_tools TOOL...: skips the script (status 77) when one is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
  done
}

require_tools Xvfb xdotool xprop xdpyinfo faketime
# shellcheck source=../support/faketime_leftovers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/faketime_leftovers.sh"

# The board's clock, unless a script sets its own: today at 10:00, running
# from there. The board closes itself at its first tick between 00:01 and
# 01:00, so on the wall clock every script run in that hour would see it go;
# the demo database is written on the same day, so its due dates fall in the
# same bands whenever the run happens.
TEST_DAY=$(date +%F)
DAY_CLOCK=(faketime "$TEST_DAY 10:00:00")

# A clock the script moves while the board runs: use_file_clock "HH:MM:SS"
# sets FILE_CLOCK (a wrapper for start_board or start_demo_board) to a clock
# that starts at that time of TEST_DAY, and set_clock "HH:MM:SS" later puts it
# at another time of that day, from which it runs on. The board reads the
# file at every look at the clock; its timers keep the machine's own
# monotonic clock, so moving the time never stalls or hurries a tick.
use_file_clock() {
  local lib
  lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
  [ -n "$lib" ] || { echo "SKIP: libfaketime.so.1 not found"; exit $SKIP; }
  CLOCK_FILE="$WORK/clock"
  set_clock "$1"
  FILE_CLOCK=(env LD_PRELOAD="$lib" FAKETIME_TIMESTAMP_FILE="$CLOCK_FILE" FAKETIME_NO_CACHE=1
              FAKETIME_DONT_FAKE_MONOTONIC=1)
}

set_clock() {
  # "@" with the date: that moment, running on from it.
  echo "@$TEST_DAY $1" >"$CLOCK_FILE.new"
  mv "$CLOCK_FILE.new" "$CLOCK_FILE"
}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jobboard-e2e.XXXXXX")
XVFB_PID=""
BOARD_PID=""
HELPER_PIDS=() # other background processes a script starts, stopped first

cleanup() {
  local status=$? pid
  for pid in "${HELPER_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  stop_board
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A screen of 1920 x 1080 (or $SCREEN_SIZE) on a display number Xvfb picks itself (-displayfd),
# so runs side by side never share one. Ready once a client's whole
# handshake succeeds (xdpyinfo), not after a guessed time; a loaded machine
# gets up to 60 s for it. -noreset: by default an X server starts over when
# its last client leaves, and a client that connects meanwhile (the board,
# just after the check's client left) is refused: "could not connect to
# display".
start_screen() {
  # A script that starts a second screen ends its first: the clean-up
  # knows only the latest, and the first would outlive the run.
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  : >"$WORK/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${SCREEN_SIZE:-1920x1080}x24" -dpi 96 -nolisten tcp \
    3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 600); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb gave no display number within 60 s"
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
  screen_answers 60 || fail "the screen $DISPLAY does not answer: $(cat "$WORK/xvfb.log")"
}

# screen_answers SECONDS: waits until the X server of $DISPLAY answers a
# client, and fails fast when it has gone away.
screen_answers() {
  local limit=$1
  for _ in $(seq $((limit * 10))); do
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The demo tables in $WORK/data and an alias file naming them.
make_database() {
  DATA="$WORK/data"
  "${DAY_CLOCK[@]}" "$JOBDB" demo "$DATA" >/dev/null
  export XDG_CONFIG_HOME="$WORK/config"
  export HOME="$WORK/home"
  mkdir -p "$XDG_CONFIG_HOME/jobboard" "$HOME"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$DATA" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
}

# Starts the board in the background, behind a wrapper such as faketime when
# given and on the day clock otherwise: start_board [wrapper args...]. The
# screen is checked first, so a board that cannot reach it points at the
# screen, not at the board.
# shellcheck disable=SC2120
start_board() {
  unset QT_QPA_PLATFORM
  [ $# -gt 0 ] || set -- "${DAY_CLOCK[@]}"
  screen_answers 30 || fail "the screen $DISPLAY went away before the board started: $(cat "$WORK/xvfb.log")"
  "$@" "$JOBBOARD" >"$WORK/board.log" 2>&1 &
  BOARD_PID=$!
}

# Stops the board, if still running, and waits for its wrapper to end. The
# wrapper (faketime) passes no signal on, but ends once the board has: the
# board is stopped, then the wrapper waited for; whatever is left after 3 s
# is killed.
stop_board() {
  [ -n "$BOARD_PID" ] || return 0
  if kill -0 "$BOARD_PID" 2>/dev/null; then
    pkill -P "$BOARD_PID" 2>/dev/null || kill "$BOARD_PID" 2>/dev/null || true
    (sleep 3; pkill -9 -P "$BOARD_PID"; kill -9 "$BOARD_PID") >/dev/null 2>&1 &
    local guard=$!
    wait "$BOARD_PID" 2>/dev/null || true
    kill "$guard" 2>/dev/null || true
  fi
  BOARD_PID=""
}

# The board's own process id: BOARD_PID is the wrapper's (faketime waits for
# the board as its child, and passes on its exit status). Empty when the
# board has not started or has ended.
board_process() {
  pgrep -P "$BOARD_PID" 2>/dev/null | head -n1 || true
}

# The common start: a screen, the demo database, and the board started on
# them (behind a wrapper such as faketime when given, on the day clock
# otherwise), waited for until its window shows: start_demo_board [wrapper
# args...]. Sets BOARD_STARTED (the time of the start, ns) and BOARD_WINDOW
# (the window's id). Not run inside $(...): what it sets must stay in the
# script's shell.
# shellcheck disable=SC2034
start_demo_board() {
  start_screen
  make_database
  BOARD_STARTED=$(date +%s%N)
  start_board "$@"
  BOARD_WINDOW=$(wait_window "Active Jobs" 30)
}

# Prints the ids of the visible windows whose title is exactly $1.
windows_titled() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

count_windows_titled() {
  windows_titled "$1" | grep -c . || true
}

# wait_window TITLE SECONDS: waits for one visible window of that title and
# prints its id.
wait_window() {
  local title=$1 limit=$2 id=""
  for _ in $(seq $((limit * 10))); do
    id=$(windows_titled "$title" | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "$BOARD_PID" ] && ! kill -0 "$BOARD_PID" 2>/dev/null; then
      fail "the board ended while waiting for a window titled '$title'"
    fi
    sleep 0.1
  done
  fail "no window titled '$title' within $limit s"
}

# wait_no_window TITLE SECONDS
wait_no_window() {
  local title=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    [ "$(count_windows_titled "$title")" -eq 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_on_top SECONDS MESSAGE: waits until the board is a stay-on-top window
# (the window manager hint _NET_WM_STATE_ABOVE) and prints its id; fails with
# MESSAGE when it is not after that long.
wait_on_top() {
  local limit=$1 message=$2 id
  for _ in $(seq $((limit * 10))); do
    id=$(windows_titled "Active Jobs" | head -n1)
    if [ -n "$id" ] && xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; then
      echo "$id"
      return 0
    fi
    if [ -n "$BOARD_PID" ] && ! kill -0 "$BOARD_PID" 2>/dev/null; then
      fail "the board ended before it was on top"
    fi
    sleep 0.1
  done
  fail "$message"
}

# wait_first_tick SECONDS: waits until the board's first tick has run. That
# tick makes the board a stay-on-top window (shown anew); prints its id.
wait_first_tick() {
  wait_on_top "$1" "the board's first tick did not come within $1 s"
}

# wait_still_picture FILE SECONDS X Y W H: waits until two screenshots of the
# region taken 0.3 s apart are the same (a repaint is over) and keeps it in FILE.
wait_still_picture() {
  local file=$1 limit=$2
  shift 2
  shot "$file.prev.png" "$@"
  for _ in $(seq $((limit * 3))); do
    sleep 0.3
    shot "$file" "$@"
    same_picture "$file.prev.png" "$file" && return 0
    mv "$file" "$file.prev.png"
  done
  fail "the picture kept changing for $limit s"
}

# wait_exit SECONDS: waits for the board to end and sets EXIT_STATUS (read
# by the scripts); fails when it is still running after that long.
# shellcheck disable=SC2034
wait_exit() {
  local limit=$1
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$BOARD_PID" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$BOARD_PID" || EXIT_STATUS=$?
      BOARD_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "the board is still running after $limit s"
}

# A window's geometry: X Y W H.
# shellcheck disable=SC2034
board_geometry() {
  local id=$1 X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# size_box_then_close ID: S on the board (window ID) opens the size box and
# Enter closes it; then a double-click ends the board with exit status 0.
size_box_then_close() {
  local box
  press_keys "$1" s
  box=$(wait_window Jobboard 30)
  press_keys "$box" Return
  wait_no_window Jobboard 30 || fail "the size box did not close"
  double_click_at 600 300
  wait_exit 30
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
}

# Double-clicks at a point of the screen. (No --sync: it waits for a
# movement, and there is none when the pointer is already there.)
double_click_at() {
  xdotool mousemove "$1" "$2" sleep 0.1 click --repeat 2 --delay 80 1
}

# A screenshot of a part of the screen: shot FILE X Y W H
shot() {
  import -silent -window root -crop "${4}x${5}+${2}+${3}" +repage "$1"
}

same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# Prints the text of a box: a triple-click on its first line, dragged to the
# bottom, selects every line; the primary selection then holds them.
# shellcheck disable=SC2034
read_box_text() {
  local id=$1 X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$id")"
  local cx=$((X + WIDTH / 2))
  xdotool mousemove --sync "$cx" $((Y + 20)) click --repeat 2 --delay 60 1 mousedown 1 \
    mousemove --sync "$cx" $((Y + HEIGHT / 2)) mousemove --sync "$cx" $((Y + HEIGHT - 5)) mouseup 1
  sleep 0.2
  if [ -n "${E2E_CLIPBOARD:-}" ]; then
    timeout 10 "$E2E_CLIPBOARD" selection 2>/dev/null || true
  fi
}

# Gives a window the keyboard and types keys into it: press_keys ID KEY...
press_keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --delay 50 "$@"
}
