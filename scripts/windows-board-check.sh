#!/usr/bin/env bash
# The Windows board under wine on its own Xvfb screen (1920 x 1080), on a
# fresh demo database, the clock held at a day's 10:00 (faketime) unless a
# check sets its own:
#   1. the first tick: the window 1384 x 1012, centred, borderless, on top,
#      with the program's icon;
#   2. its rows, cell by cell (text, colours, strike-through, lamps), against
#      the Linux board's on the same files at the same moment;
#   3. the size box from S and from Alt+S, closed by Enter and by Escape;
#   4. a tick failure (the order table cut short): one box, which closes
#      itself once the table is whole again; then a double-click ends the
#      board with exit status 0; the journal's lines for that run, on
#      standard error and in %PROGRAMDATA%\jobboard\logs\jobboard.log, the
#      failure and its end also in the event log (which wine only prints:
#      WINEDEBUG's eventlog channel);
#   5. the nightly close at 00:30, exit status 0, in the event log;
#   6. no alias: the "Application Error" box, and exit status 1 after OK;
#   7. an alias that names a user: the login dialog, given and cancelled;
#   8. started maximised: the window and its grid fill the screen;
#   9. started minimised: nothing shows until the first tick;
#  10. --watch: a crash brings the board back maximised after its pause (a
#      warning in the event log), a second watch leaves it alone, a
#      double-click and an end with 1 from outside end the watch; the
#      watcher's lines in the log file beside the board's;
#  11. a data folder whose name has letters outside ASCII;
#  12. at 150 % (144 pixels per inch) on a 3840 x 2160 screen: the board
#      built larger by the height of a "0" in its font at that resolution,
#      centred, with the same rows.
# Called by scripts/windows-check.sh with the wine prefix ready:
#   windows-board-check.sh BUILD_DIR RUNS_DIR
# where BUILD_DIR/bin holds JobBoard.exe, jobdb.exe and boardprobe.exe, and
# BUILD_DIR/resources/JobBoard.ico the icon the build drew.
# JOBBOARD_NATIVE_BOARD names the Linux board (default build/bin/JobBoard);
# without one, check 2 compares the Windows board with itself over two
# starts and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$(realpath "$1")
runs=$(realpath -m "$2")
board=$bin/JobBoard.exe
probe_exe=$bin/boardprobe.exe
jobdb=$bin/jobdb.exe
native=${JOBBOARD_NATIVE_BOARD:-$root/build/bin/JobBoard}
: "${WINEPREFIX:?}"
started=$SECONDS

note() { printf '  %s\n' "$*"; }
step() { printf '\n== board: %s (%ds)\n' "$*" $((SECONDS - started)); }
fail() {
  echo "windows-board-check: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$runs/failure.png" 2>/dev/null || true
  exit 1
}

for tool in Xvfb xdotool faketime import; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
# shellcheck source=../tests/support/faketime_leftovers.sh
. "$root/tests/support/faketime_leftovers.sh"
rm -rf "$runs"
mkdir -p "$runs"

# A screen of our own.
for n in $(seq 71 99); do
  [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$runs/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
board_pid=""
linux=""
cleanup() {
  [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null || true
  [ -n "$linux" ] && kill -- -"$linux" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

win() { wine "$@" | tr -d '\r'; }
probe() { win "$probe_exe" "$@" 2>/dev/null; }
# The Windows form of a path on this machine, through wine's Z: drive.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# What the programs give the event log, wine prints on this channel.
export WINEDEBUG=${WINEDEBUG:+$WINEDEBUG,}+eventlog
journal_file=$WINEPREFIX/drive_c/ProgramData/jobboard/logs/jobboard.log

# event_logged NAME KIND TEXT: the run NAME gave the event log an event of
# KIND (err: error, warn: warning, trace: information) starting with TEXT.
event_logged() {
  tr -d '\r' <"$runs/$1.log" | grep -F "$2:eventlog:" | grep -qF "L\"$3"
}

today=$(date +%F)
DAY=(faketime -f "@$today 10:00:00")
export FAKETIME_DONT_FAKE_MONOTONIC=1

# write_alias FOLDER [LINE]: the alias naming FOLDER, with LINE added.
write_alias() {
  local folder=$WINEPREFIX/drive_c/ProgramData/jobboard
  mkdir -p "$folder"
  {
    printf '[TarrowData]\r\nDriver=PARADOX\r\nPath=%s\r\n' "$(winpath "$1")"
    [ -z "${2:-}" ] || printf '%s\r\n' "$2"
  } >"$folder/aliases.ini"
}

# start_board NAME [clock...] [-- wine args...]: starts the board behind the
# clock (the day's 10:00 unless given), its rows' transcript in
# $runs/NAME.rows, its exit status in $runs/NAME.status once it ends.
start_board() {
  local name=$1; shift
  local clock=("${DAY[@]}")
  if [ $# -gt 0 ] && [ "$1" != "--" ]; then clock=(); while [ $# -gt 0 ] && [ "$1" != "--" ]; do clock+=("$1"); shift; done; fi
  [ "${1:-}" = "--" ] && shift
  local args=("$@")
  [ ${#args[@]} -gt 0 ] || args=("$board")
  rm -f "$runs/$name.rows" "$runs/$name.status"
  (
    set +e
    JOBBOARD_ROWS_TRANSCRIPT=$(winpath "$runs/$name.rows") "${clock[@]}" wine "${args[@]}" >"$runs/$name.log" 2>&1
    echo $? >"$runs/$name.status"
  ) &
  board_pid=$!
  board_name=$name
}

# journal_of NAME: the journal's events in the standard error of the run
# NAME, without their times.
journal_of() {
  tr -d '\r' <"$runs/$1.log" | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]{12} jobboard: ' | cut -d' ' -f4- || true
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local seconds=$1 what=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < end)) || fail "waited ${seconds}s for $what"
    sleep 0.5
  done
}

window_says() { probe window | grep -qx "$1"; }
# The board's window as the X server has it: WIDTHxHEIGHT+X+Y.
x_geometry() { xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "Active Jobs": ([^)]*) *\([0-9x+-]*\) .*/\1/p' | head -n1; }
# The board's window carries the program's icon: wine hands a window's large
# and small icons to X as _NET_WM_ICON, and each must be the image of that
# size in the icon the build drew (BUILD_DIR/resources/JobBoard.ico).
shown_icon() {
  local id
  id=$(xdotool search --name '^Active Jobs$' | head -n1)
  [ -n "$id" ] || { echo "no window 'Active Jobs'" >&2; return 1; }
  xprop -id "$id" -notype 32c _NET_WM_ICON >"$runs/icon.txt" || return 1
  python3 - "$runs/icon.txt" "$bin/../resources/JobBoard.ico" <<'EOF'
import struct, sys
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit("no _NET_WM_ICON on the board's window")
values = [int(v) for v in text.split("=", 1)[1].split(",")]
shown, i = {}, 0
while i + 2 <= len(values):
    w, h = values[i:i + 2]
    shown[(w, h)] = values[i + 2:i + 2 + w * h]
    i += 2 + w * h
ico = open(sys.argv[2], "rb").read()
drawn = {}
for k in range(struct.unpack_from("<HHH", ico, 0)[2]):
    w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * k)
    if w and ico[offset:offset + 4] == struct.pack("<I", 40):
        # A 32-bit bitmap: BGRA rows bottom up, each pixel the ARGB number X keeps.
        rows = [ico[offset + 40 + r * w * 4:offset + 40 + (r + 1) * w * 4] for r in reversed(range(h))]
        drawn[(w, h)] = [struct.unpack_from("<I", row, x * 4)[0] for row in rows for x in range(w)]
if not shown:
    sys.exit("an empty _NET_WM_ICON")
for size, pixels in sorted(shown.items()):
    if drawn.get(size) != pixels:
        sys.exit(f"the window's {size[0]} x {size[1]} icon is not the program's")
print("icon: " + ", ".join(f"{w} x {h}" for w, h in sorted(shown)) + ", the program's")
EOF
}
board_ended() { [ -s "$runs/$board_name.status" ]; }
no_box() { ! probe boxes >/dev/null; }
exit_status() { wait "$board_pid" 2>/dev/null || true; board_pid=""; cat "$runs/$board_name.status"; }

# wait_exit SECONDS: waits for the board to end and prints its exit status.
wait_exit() {
  wait_until "$1" "the board to end" board_ended
  exit_status
}

# The first tick has run once the board stays on top.
wait_first_tick() { wait_until 90 "the board's first tick" window_says "topmost 1"; }

# Presses keys on the board, which must have the keyboard: a click on the
# title row gives it the focus without moving the current row.
keys_to_board() {
  xdotool mousemove 600 50 click 1
  sleep 0.3
  xdotool key "$@"
}

double_click_board() {
  xdotool mousemove 600 400 click --repeat 2 --delay 80 1
}

# box_text CAPTION: the text of the one box with that caption.
box_text() {
  local boxes
  boxes=$(probe boxes || true)
  [ "$(grep -c "^$1	" <<<"$boxes" || true)" -eq 1 ] || { echo "$boxes" >&2; fail "not one box captioned '$1'"; }
  grep "^$1	" <<<"$boxes" | cut -f2-
}
box_open() { probe boxes 2>/dev/null | grep -q "^$1	"; }

# Gives the keyboard to the window (a box, a dialog) captioned $1 with a
# click inside it, off its controls (there is no window manager to do it).
focus_window() {
  local id X Y WIDTH HEIGHT SCREEN
  id=$(xdotool search --onlyvisible --name "^$1\$" | head -n1)
  [ -n "$id" ] || fail "no window captioned '$1'"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + 5)) $((Y + 5)) click 1
  sleep 0.3
}

# What the platforms give differently is made alike before comparing: the
# short dates (M/d/yyyy on wine's en-US, "4 Dec 2026" from Qt's C locale)
# become yyyy-mm-dd, the current cell's colours (the system's highlight) go,
# and only the first ROWS rows count (the faces' heights decide how many
# fit): normalise_rows FILE ROWS.
normalise_rows() {
  python3 - "$1" "$2" <<'EOF'
import re, sys
months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
def year(y):
    return int(y) + (2000 if len(y) == 2 else 0)
def numeric(m):
    return "%04d-%02d-%02d" % (year(m.group(3)), int(m.group(1)), int(m.group(2)))
def named(m):
    return "%04d-%02d-%02d" % (year(m.group(3)), months.index(m.group(2)) + 1, int(m.group(1)))
for line in open(sys.argv[1], encoding="utf-8").read().splitlines()[:int(sys.argv[2])]:
    line = re.sub(r"\b(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})\b", numeric, line)
    line = re.sub(r"\b(\d{1,2}) (" + "|".join(months) + r") (\d{4})\b", named, line)
    print(re.sub(r"\[#[0-9a-f]{6} on #[0-9a-f]{6}([^\]]*) current\]", r"[highlight\1 current]", line))
EOF
}

step "demo database"
# A wine server started without a screen (the checks before this one) would
# leave the board no window system: it starts anew here, on this screen.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
# The design's 96 pixels per inch (the last check sets 144, and a run that
# failed may have left it).
set_dpi() {
  win reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  win reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wineserver -w 2>/dev/null || true
}
set_dpi 96
# No window manager runs on this screen: wine places the windows itself, as
# Windows does, rather than leave them to a manager that never answers.
win reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wineserver -w 2>/dev/null || true
data=$runs/data
win "$jobdb" demo "$data" >/dev/null
write_alias "$data"
# The server keeps the real clock; only the boards' clocks are held.
wineserver -p 60 >/dev/null 2>&1 || true
win "$probe_exe" screen >/dev/null || true

step "first tick: geometry"
rm -rf "$(dirname "$journal_file")"
t0=$(date +%s%N)
start_board normal
wait_until 60 "the board's window" window_says "visible 1"
first_rows_ms=$((($(date +%s%N) - t0) / 1000000))
wait_until 30 "the first rows" test -s "$runs/normal.rows"
first_rows_ms=$((($(date +%s%N) - t0) / 1000000))
wait_first_tick
probe window >"$runs/window.txt"
cat "$runs/window.txt" | sed 's/^/  /'
read -r screen_w screen_h < <(probe screen)
expected="rect $(((screen_w - 1384) / 2)) $(((screen_h - 1012) / 2)) 1384 1012"
grep -qx "$expected" "$runs/window.txt" || fail "not '$expected'"
for line in "client 1384 1012" "caption 0" "border 0" "topmost 1" "maximized 0"; do
  grep -qx "$line" "$runs/window.txt" || fail "window: not '$line'"
done
[ "$(x_geometry)" = "1384x1012+$(((screen_w - 1384) / 2))+$(((screen_h - 1012) / 2))" ] \
  || fail "on the screen the window is $(x_geometry)"
shown_icon | sed 's/^/  /' || fail "the board's window does not carry the program's icon"
note "first rows $first_rows_ms ms after the start (wine's own start included)"
sleep 1
import -window root "$runs/board.png"

step "rows against the Linux board"
lines=$(grep -c . "$runs/normal.rows")
((lines > 5)) || fail "only $lines rows shown"
grep -q "struck" "$runs/normal.rows" || fail "no struck row on the demo board"
grep -q "(lit)" "$runs/normal.rows" && grep -q "(unlit)" "$runs/normal.rows" || fail "the lamps do not show both states"
if [ -x "$native" ]; then
  linux_rows=$runs/linux.rows
  mkdir -p "$runs/linux-config/jobboard"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$data" >"$runs/linux-config/jobboard/aliases.ini"
  # Off the screen (its paints are the same, and it keeps clear of the
  # Windows board's screen), in a process group of its own to be stopped whole.
  setsid env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$runs/linux-config" JOBBOARD_ROWS_TRANSCRIPT="$linux_rows" \
    "${DAY[@]}" "$native" >"$runs/linux.log" 2>&1 &
  linux=$!
  # The Linux board's rows once it has painted after its first tick.
  sleep 7
  wait_until 30 "the Linux board's rows" test -s "$linux_rows"
  kill -- -"$linux" 2>/dev/null || true
  wait "$linux" 2>/dev/null || true
  linux=""
  reference=$linux_rows
  what="the Linux board"
else
  note "no Linux board ($native): the rows are compared with a second start of the Windows board"
  reference=""
  what="a second start"
fi
cp "$runs/normal.rows" "$runs/windows.rows"

step "the size box from S and Alt+S"
keys_to_board s
wait_until 20 "the size box" box_open Jobboard
text=$(box_text Jobboard)
note "S: $text"
[ "$text" = "Form Height = 1012 Width = 1384" ] || fail "size box text: '$text'"
xdotool key Return
wait_until 10 "Enter to close the size box" no_box
keys_to_board alt+s
wait_until 20 "the size box from Alt+S" box_open Jobboard
[ "$(box_text Jobboard)" = "Form Height = 1012 Width = 1384" ] || fail "Alt+S size box text"
xdotool key Escape
wait_until 10 "Escape to close the size box" no_box
note "Alt+S: the same box; Enter and Escape close it"

step "a tick failure that mends itself"
cp "$data/OrderHead.DB" "$runs/OrderHead.DB.whole"
size=$(stat -c %s "$data/OrderHead.DB")
head -c $((size / 2 + 7)) "$runs/OrderHead.DB.whole" >"$data/OrderHead.DB"
wait_until 30 "the error box" box_open Jobboard
text=$(box_text Jobboard)
note "box: $text"
[[ "$text" == *OrderHead.DB* ]] || fail "the box does not name the table: '$text'"
sleep 11 # two more ticks: still one box
[ "$(probe boxes | grep -c '^Jobboard	')" -eq 1 ] || fail "not exactly one error box over three ticks"
cp "$runs/OrderHead.DB.whole" "$data/OrderHead.DB"
wait_until 30 "the error box to close by itself" no_box
board_ended && fail "the board ended"
note "the box closed by itself once the table was whole"
double_click_board
status=$(wait_exit 30)
[ "$status" = 0 ] || fail "a double-click ended the board with $status"
note "double-click: exit 0"
# Its day in the journal (standard error), one line per event with its time.
journal=$(journal_of normal)
for expected in "starting JobBoard.exe *" "the screen is kept awake while the board runs" "reading the jobs in *" \
  "failure box opened \[reader:*OrderHead.DB\]: *" \
  "failure box closed by itself \[reader:*OrderHead.DB\]: the cause has gone" "exit with status 0"; do
  found=0
  while IFS= read -r line; do
    # shellcheck disable=SC2053
    [[ "$line" == $expected ]] && found=1
  done <<<"$journal"
  [ "$found" = 1 ] || fail "no journal line '$expected' in: $journal"
done
note "journal: $(grep -c . <<<"$journal") lines, the start, the box opened and closed by itself, the exit"
# The same lines, with their times, in the log file (Windows line ends).
[ -s "$journal_file" ] || fail "no log file $journal_file"
grep -q $'\r$' "$journal_file" || fail "the log file's lines do not end in CR LF"
diff <(tr -d '\r' <"$journal_file") <(tr -d '\r' <"$runs/normal.log" | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:.]{12} jobboard: ') \
  || fail "the log file differs from the journal on standard error"
event_logged normal err "failure box opened [reader:" || fail "the failure is not in the event log"
event_logged normal trace "failure box closed by itself [reader:" || fail "the failure's end is not in the event log"
event_logged normal trace "starting JobBoard" && fail "a routine line went to the event log"
note "the same $(grep -c . "$journal_file") lines in $journal_file; the failure and its end in the event log"

step "the nightly close at 00:30"
start_board nightly faketime -f "@$today 00:30:00"
status=$(wait_exit 90)
[ "$status" = 0 ] || fail "the nightly close ended with $status"
grep -q . "$runs/nightly.rows" 2>/dev/null || note "(closed before a paint of rows)"
event_logged nightly trace "nightly close" || fail "the nightly close is not in the event log"
grep -q "jobboard: nightly close" "$journal_file" || fail "the nightly close is not in the log file"
note "closed by itself, exit 0, in the log file and the event log"

step "no alias: the start-up failure"
mv "$WINEPREFIX/drive_c/ProgramData/jobboard/aliases.ini" "$runs/aliases.ini.away"
start_board noalias
wait_until 60 "the Application Error box" box_open "Application Error"
text=$(box_text "Application Error")
note "box: $text"
[[ "$text" =~ ^Exception\ EngineError\ in\ module\ JobBoard\.exe\ at\ [0-9A-Fa-f]+\.\\n ]] \
  || fail "start-up failure text: '$text'"
window_says "visible 1" && fail "the board is shown after a start-up failure"
focus_window "Application Error"
xdotool key Return
status=$(wait_exit 30)
[ "$status" = 1 ] || fail "the start-up failure ended with $status"
mv "$runs/aliases.ini.away" "$WINEPREFIX/drive_c/ProgramData/jobboard/aliases.ini"
note "exit 1 after OK"

step "an alias that names a user: the login dialog"
write_alias "$data" "USER NAME=workshop"
login_open() { [ -n "$(xdotool search --onlyvisible --name '^Database Login$' 2>/dev/null)" ]; }
start_board login
wait_until 60 "the login dialog" login_open
window_says "visible 1" && fail "the board is shown before the login"
focus_window "Database Login"
xdotool type --delay 30 workshop
xdotool key Tab
xdotool type --delay 30 secret
xdotool key Return
wait_first_tick
double_click_board
[ "$(wait_exit 30)" = 0 ] || fail "the board after a login did not end with 0"
note "user and password given: the board starts"
start_board cancelled
wait_until 60 "the login dialog" login_open
focus_window "Database Login"
xdotool key Escape
wait_until 30 "the Application Error box after a cancelled login" box_open "Application Error"
note "cancelled: $(box_text "Application Error")"
focus_window "Application Error"
xdotool key Return
[ "$(wait_exit 30)" = 1 ] || fail "a cancelled login did not end with 1"
write_alias "$data"

step "started maximised"
start_board maximized -- start /wait /max "$(winpath "$board")"
wait_until 60 "the maximised board" window_says "visible 1"
wait_first_tick
probe window >"$runs/maximized.txt"
for line in "rect 0 0 $screen_w $screen_h" "client $screen_w $screen_h" "maximized 1" "topmost 1"; do
  grep -qx "$line" "$runs/maximized.txt" || { cat "$runs/maximized.txt" >&2; fail "maximised: not '$line'"; }
done
[ "$(x_geometry)" = "${screen_w}x${screen_h}+0+0" ] || fail "on the screen the maximised window is $(x_geometry)"
# The resizer scales the grid from its designed 1400 x 995 on 1384 x 1012.
python3 - "$runs/maximized.txt" "$screen_w" "$screen_h" <<'EOF' || fail "the grid was not scaled to the screen"
import sys
grid = next(l.split()[1:] for l in open(sys.argv[1]) if l.startswith("grid "))
w, h = int(sys.argv[2]), int(sys.argv[3])
want = [0, 0, round(1400 * w / 1384), round(995 * h / 1012)]
sys.exit(0 if list(map(int, grid)) == want else 1)
EOF
import -window root "$runs/maximized.png"
double_click_board
wait_exit 30 >/dev/null
note "fills the screen; the grid scaled"

step "started minimised"
# As a shortcut set to "Run: Minimized" starts it: show command 7 (wine's
# own start /min gives 2).
start_board minimized -- "$probe_exe" start 7 "$(winpath "$board")"
window_exists() { probe window >/dev/null; }
wait_until 60 "the board's window" window_exists
window_says "visible 0" || { probe window >&2; fail "a board started minimised is shown before its first tick"; }
wait_until 30 "the first tick to show the board" window_says "visible 1"
window_says "topmost 1" || fail "the board shown by the first tick is not on top"
double_click_board
wait_exit 30 >/dev/null
note "hidden until the first tick, then shown on top"

step "the watcher: back after a crash, not after the board's own ends"
# As the Startup shortcut starts it: maximised, with --watch.
start_board watched -- "$probe_exe" start 3 "$(winpath "$board")" --watch
wait_until 60 "the watched board" window_says "visible 1"
wait_first_tick
window_says "maximized 1" || fail "the watched board is not maximised"
first=$(probe window | sed -n 's/^process //p')
probe end 0xC0000005 || fail "could not end the board's process"
ended_at=$SECONDS
another_board() { probe window | grep -q '^process ' && ! window_says "process $first"; }
wait_until 40 "the board back after a crash" another_board
back_after=$((SECONDS - ended_at))
((back_after >= 9)) || fail "the board came back ${back_after}s after the crash, before its ten seconds' pause"
wait_first_tick
window_says "maximized 1" || fail "the board started again is not maximised"
import -window root "$runs/watched.png"
board_ended && fail "the watcher ended with the crash"
# A second watch (the 06:00 task after a log-on before it) leaves the board
# that runs and ends at once.
again=$(probe window | sed -n 's/^process //p')
second=$(timeout 60 "${DAY[@]}" wine "$board" --watch 2>&1 | tr -d '\r') || fail "a second watch ended with $?: $second"
grep -q "jobboard: a watched board runs already in this session: this start ends$" <<<"$second" \
  || fail "a second watch did not say it ends: $second"
window_says "process $again" || fail "a second watch changed the board that runs"
double_click_board
status=$(wait_exit 30)
[ "$status" = 0 ] || fail "the watcher ended with $status after a double-click"
journal=$(journal_of watched)
for expected in "watching the board, process $first" "the board ended with status 0xC0000005: starting it again in 10 s" \
  "the board ended with status 0: the watch ends"; do
  grep -qxF "$expected" <<<"$journal" || fail "no watcher line '$expected' in: $journal"
done
[ "$(grep -c '^starting JobBoard.exe' <<<"$journal")" = 2 ] || fail "not two starts of the board in: $journal"
event_logged watched warn "the board ended with status 0xC0000005: starting it again" \
  || fail "the restart is not in the event log"
grep -q "jobboard: the board ended with status 0xC0000005: starting it again in 10 s" "$journal_file" \
  || fail "the watcher's restart is not in the log file"
note "crash (0xC0000005): back maximised after ${back_after}s; a second watch left it alone; a double-click's 0 ends the watch"
# Ended from outside as taskkill and Task Manager end a program: status 1,
# as the start-up failure a person answered. Not started again.
start_board watched_end -- "$probe_exe" start 3 "$(winpath "$board")" --watch
wait_first_tick
probe end 1 || fail "could not end the board's process"
status=$(wait_exit 30)
[ "$status" = 1 ] || fail "the watcher ended with $status after its board ended with 1"
note "ended with 1 from outside: the watch ends with 1"

step "a data folder with letters outside ASCII"
wide=$runs/Aufträge
cp -r "$data" "$wide"
write_alias "$wide"
start_board wide
wait_first_tick
wait_until 30 "the rows" test -s "$runs/wide.rows"
sleep 6
cp "$runs/wide.rows" "$runs/wide-shown.rows"
if [ -z "$reference" ]; then
  reference=$runs/wide-shown.rows
fi
double_click_board
[ "$(wait_exit 30)" = 0 ] || fail "the board on the wide folder did not end with 0"
diff <(normalise_rows "$runs/windows.rows" 1000) <(normalise_rows "$runs/wide-shown.rows" 1000) >/dev/null \
  || fail "the board on $wide shows other rows than on $data"
note "the same rows from $wide"

common=$(($(grep -c . "$reference") < lines ? $(grep -c . "$reference") : lines))
((common > 5)) || fail "only $common rows to compare"
diff -u <(normalise_rows "$reference" "$common") <(normalise_rows "$runs/windows.rows" "$common") >"$runs/rows.diff" \
  || { head -20 "$runs/rows.diff" >&2; fail "the Windows board's rows differ from $what's"; }
note "rows: the Windows board shows what $what shows, row by row ($common rows; it shows $lines, $what $(grep -c . "$reference"))"

step "at 150 % on a 3840 x 2160 screen"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
Xvfb "$display" -screen 0 3840x2160x24 -nolisten tcp >>"$runs/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
set_dpi 144
write_alias "$data"
start_board dpi
wait_first_tick
wait_until 30 "the rows" test -s "$runs/dpi.rows"
sleep 6
probe window >"$runs/dpi.txt"
scaled=$(journal_of dpi | sed -n 's/^the screen has 144 pixels per inch: the board is \([0-9]*\) x \([0-9]*\), its rows. font \([0-9]*\) pixels high$/\1 \2 \3/p')
[ -n "$scaled" ] || fail "the board did not see 144 pixels per inch: $(journal_of dpi)"
read -r dpi_w dpi_h dpi_font <<<"$scaled"
# As large as the window's font at 144 pixels per inch makes it: between
# 1.4 and 1.7 times the design (the face decides), the rows' font alike.
python3 -c "import sys; w,h,f=map(int,sys.argv[1:]); sys.exit(0 if 1.4<=w/1384<=1.7 and abs(w/1384-h/1012)<0.01 and 1.35<=f/24<=1.7 else 1)" \
  "$dpi_w" "$dpi_h" "$dpi_font" || fail "at 144 pixels per inch the board is $dpi_w x $dpi_h, its font $dpi_font"
expected="rect $(((3840 - dpi_w) / 2)) $(((2160 - dpi_h) / 2)) $dpi_w $dpi_h"
grep -qx "$expected" "$runs/dpi.txt" || { cat "$runs/dpi.txt" >&2; fail "at 144 pixels per inch not '$expected'"; }
grep -qx "client $dpi_w $dpi_h" "$runs/dpi.txt" || fail "at 144 pixels per inch the client is not $dpi_w x $dpi_h"
[ "$(x_geometry)" = "${dpi_w}x${dpi_h}+$(((3840 - dpi_w) / 2))+$(((2160 - dpi_h) / 2))" ] \
  || fail "on the screen the window is $(x_geometry), not the board's own size (stretched by the system?)"
import -window root "$runs/dpi.png"
dpi_rows=$(grep -c . "$runs/dpi.rows")
common=$((dpi_rows < lines ? dpi_rows : lines))
diff <(normalise_rows "$runs/windows.rows" "$common") <(normalise_rows "$runs/dpi.rows" "$common") >/dev/null \
  || fail "at 144 pixels per inch the board shows other rows"
# The board lies in the middle of the large screen, away from the corner
# where the other steps click.
xdotool mousemove $(((3840 - dpi_w) / 2 + 400)) $(((2160 - dpi_h) / 2 + 400)) click --repeat 2 --delay 80 1
[ "$(wait_exit 30)" = 0 ] || fail "the board at 144 pixels per inch did not end with 0"
set_dpi 96
note "board ${dpi_w} x ${dpi_h} (designed 1384 x 1012), centred; rows' font $dpi_font pixels (24); $dpi_rows rows shown ($lines at 96), the same rows"

if [ -x "$bin/win32_repaint_bench.exe" ]; then
  step "figures: repaints through GDI (printed, not judged)"
  win "$bin/win32_repaint_bench.exe" 100 2>/dev/null | sed 's/^/  /'
fi

step "done: the Windows board under wine (first rows after $first_rows_ms ms)"
