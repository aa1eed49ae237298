#!/usr/bin/env bash
# Builds the board, writes a demo job database and starts the board on it.
# With a display it runs until its grid is double-clicked (or 00:01 comes);
# without one it runs on a virtual screen, saves a screenshot after its first
# refresh and prints the file's name.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh

ROOT=$(pwd)
DEMO="$ROOT/build/demo-data"
CONFIG="$ROOT/build/demo-config"
rm -rf "$DEMO"
build/bin/jobdb demo "$DEMO"
mkdir -p "$CONFIG/jobboard"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$DEMO" > "$CONFIG/jobboard/aliases.ini"
export XDG_CONFIG_HOME="$CONFIG"
echo "alias TarrowData -> $DEMO ($CONFIG/jobboard/aliases.ini)"
build/bin/jobdb check

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting the board on $DISPLAY; double-click the grid to close it."
  exec build/bin/JobBoard
fi

# No display: a virtual screen of 1920 x 1080 at 96 dpi.
for n in $(seq 90 120); do
  [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
# -noreset: the server must not start over when the readiness check's client
# leaves, or the board connecting just after it is refused.
Xvfb ":$DISPLAY_NUMBER" -noreset -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $BOARD 2>/dev/null || true; kill $XVFB 2>/dev/null || true' EXIT
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
build/bin/JobBoard &
BOARD=$!
# The first five-second refresh puts the board on top; wait for that (at most
# 30 s), then a moment for its repaint.
for _ in $(seq 300); do
  id=$(xdotool search --name '^Active Jobs$' 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE && break
  kill -0 "$BOARD" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$BOARD" 2>/dev/null; then
  # Between 00:01 and 01:00 the board closes itself at its first refresh.
  wait $BOARD && status=0 || status=$?
  echo "The board ended (exit status $status) before its first refresh had shown it; no screenshot." >&2
  echo "It closes itself at its first refresh between 00:01 and 01:00; it is now $(date +%T)." >&2
  exit 1
fi
sleep 1
SHOT="$ROOT/build/board-screenshot.png"
import -window root "$SHOT"
echo "Board screenshot: $SHOT"
# Close it as a user would: a double-click on the grid.
xdotool mousemove 300 300 click --repeat 2 --delay 80 1 || true
wait $BOARD && echo "The board closed with exit status 0."
