#!/usr/bin/env bash
# Makes the board start on the wall screen by itself: at login and every
# morning (it closes itself in the first hour after midnight), maximised.
#
#   scripts/install-autostart.sh --data /path/to/the/job/database [--at 06:00]
#
# It installs, for the user who runs it (not as root):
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

cat > "$CONFIG/systemd/user/jobboard.service" <<UNIT
[Unit]
Description=Active jobs wall board
After=graphical-session.target
PartOf=graphical-session.target

[Service]
Type=simple
Environment=JOBBOARD_SHOW_STATE=maximized
ExecStart=$BOARD
# The board ends itself every night with status 0; the timer brings it back.
Restart=no
UNIT

cat > "$CONFIG/systemd/user/jobboard.timer" <<UNIT
[Unit]
Description=Start the active jobs wall board every morning

[Timer]
OnCalendar=*-*-* $AT:00
Persistent=true

[Install]
WantedBy=timers.target
UNIT

cat > "$CONFIG/autostart/jobboard.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Active Jobs
Exec=sh -c "systemctl --user start jobboard.service || env JOBBOARD_SHOW_STATE=maximized $BOARD"
X-GNOME-Autostart-enabled=true
DESKTOP

if command -v systemctl >/dev/null 2>&1 && systemctl --user daemon-reload 2>/dev/null; then
  systemctl --user enable --now jobboard.timer
  echo "Installed: the board starts at login and every day at $AT."
else
  echo "Installed the units; enable them in the desktop session with: systemctl --user enable --now jobboard.timer"
fi
