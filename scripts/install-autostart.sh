#!/usr/bin/env bash
# Makes the board start on the wall screen by itself: at login and every
# morning (it closes itself in the first hour after midnight), maximised.
#
#   scripts/install-autostart.sh --data /path/to/the/job/database [--at 06:00]
#
# It installs, for the user who runs it (not as root), a board built in this
# tree; the Debian package (scripts/package.sh) installs the same units for
# /usr/bin/jobboard system-wide instead:
#   ~/.config/jobboard/aliases.ini                the TarrowData alias (kept if it exists)
#   ~/.config/systemd/user/jobboard.service       starts the board on the graphical session
#   ~/.config/systemd/user/jobboard.timer         every morning at --at (default 06:00)
#   ~/.config/autostart/jobboard.desktop          at login
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DATA=""
AT="06:00"
while [ $# -gt 0 ]; do
  case "$1" in
    --data) DATA="$2"; shift 2 ;;
    --at) AT="$2"; shift 2 ;;
    *) echo "usage: $0 --data FOLDER [--at HH:MM]" >&2; exit 1 ;;
  esac
done
[ -n "$DATA" ] || { echo "usage: $0 --data FOLDER [--at HH:MM]" >&2; exit 1; }
BOARD="$ROOT/build/bin/JobBoard"
[ -x "$BOARD" ] || ./scripts/build.sh

CONFIG="${XDG_CONFIG_HOME:-$HOME/.config}"
mkdir -p "$CONFIG/jobboard" "$CONFIG/systemd/user" "$CONFIG/autostart"
if [ ! -f "$CONFIG/jobboard/aliases.ini" ]; then
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$(realpath "$DATA")" > "$CONFIG/jobboard/aliases.ini"
fi

# The same templates the Debian package installs from (packaging/), filled
# in with this build's board and the chosen time.
fill() {
  sed -e "s|@JOBBOARD@|$BOARD|g" -e "s|@START_AT@|$AT|g" "$ROOT/packaging/$1.in" > "$2"
}
fill jobboard.service "$CONFIG/systemd/user/jobboard.service"
fill jobboard.timer "$CONFIG/systemd/user/jobboard.timer"
fill jobboard.desktop "$CONFIG/autostart/jobboard.desktop"

if command -v systemctl >/dev/null 2>&1 && systemctl --user daemon-reload 2>/dev/null; then
  systemctl --user enable --now jobboard.timer
  echo "Installed: the board starts at login and every day at $AT."
else
  echo "Installed the units; enable them in the desktop session with: systemctl --user enable --now jobboard.timer"
fi
