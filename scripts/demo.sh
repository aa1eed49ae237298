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
Xvfb ":$DISPLAY_NUMBER" -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $BOARD 2>/dev/null || true; kill $XVFB 2>/dev/null || true' EXIT
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
build/bin/JobBoard &
BOARD=$!
sleep 7   # past the first five-second refresh
SHOT="$ROOT/build/board-screenshot.png"
import -window root "$SHOT"
echo "Board screenshot: $SHOT"
# Close it as a user would: a double-click on the grid.
xdotool mousemove 300 300 click --repeat 2 --delay 80 1 || true
wait $BOARD && echo "The board closed with exit status 0."
