#!/usr/bin/env bash
# The Windows setup program and ZIP: packs the cross-build that
# scripts/windows-check.sh made (build-mingw/core) with
# cpack -G "NSIS64;ZIP" into build-mingw/packages, prints their sizes (the
# setup program must stay under 5 MB) and checks that the ZIP holds the
# programs the build made, and that they and the setup program carry their
# Windows resources (version information, the board's icon, the manifest;
# read with wrestool). Then tries the setup program under wine, in a
# prefix made anew each run (build-mingw/wineprefix-setup), so that neither an
# earlier run nor the other checks leave anything in it:
#   1. "setup.exe /S" installs without a question: the programs in
#      C:\Program Files\JobBoard (the same files as in the ZIP), the entry in
#      Add/Remove Programs (with the version, the publisher and the board's
#      icon), the Start-menu entry "Active Jobs", the shortcut in
#      the common Startup folder with the maximised show state (both start the
#      board with --watch), the scheduled
#      task JobBoard (wine keeps only part of it: the check says what it could
#      not see), and the example %PROGRAMDATA%\jobboard\aliases.ini, which the
#      installed jobdb reads as naming no alias; with its section uncommented
#      and its Path set to a demo database, jobdb opens the tables;
#   2. the installed board is started once, watched (only when the package
#      holds JobBoard.exe; otherwise the step says so);
#   2b. "/S /DATA=FOLDER /WEB=1" also writes the folder into the alias file
#      and makes the Startup shortcut that starts the web view minimised;
#   3. installing again over it (an upgrade) keeps that changed alias file,
#      ends the board and its watcher if they run (the board does not come
#      back), and leaves a working install;
#   4. the uninstaller registered in Add/Remove Programs, run with /S, removes
#      the programs, the shortcuts (the web view's too), the task and the registration, and leaves
#      the changed alias file as it was.
#
# Run by scripts/windows-check.sh after its own checks; runs alone on a
# build-mingw/core that exists. JOBBOARD_MINGW_DIR moves the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${JOBBOARD_MINGW_DIR:-$root/build-mingw}
core=$out/core
packages=$out/packages
started=$SECONDS

step() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - started)); }
fail() { echo "windows-installer-check: $*" >&2; exit 1; }
# A command that fails without a word of its own is named.
trap 'echo "windows-installer-check: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

[ -f "$core/CPackConfig.cmake" ] || fail "no cross-build in $core (scripts/windows-check.sh makes it)"

# makensis for the setup program, wrestool to read the programs' resources.
missing=()
command -v makensis >/dev/null || missing+=(nsis)
command -v wrestool >/dev/null || missing+=(icoutils)
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }

step "cpack -G \"NSIS64;ZIP\" into $packages"
rm -rf "$packages"
cpack -G "NSIS64;ZIP" --config "$core/CPackConfig.cmake" -B "$packages" >"$out/cpack.log" 2>&1 \
  || { tail -20 "$out/cpack.log" >&2; fail "cpack failed (the whole log: $out/cpack.log)"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$core/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $core/CPackConfig.cmake"
vendor=$(sed -n 's/^set(CPACK_PACKAGE_VENDOR "\(.*\)")$/\1/p' "$core/CPackConfig.cmake")
[ -n "$vendor" ] || fail "no CPACK_PACKAGE_VENDOR in $core/CPackConfig.cmake"
setup=$packages/JobBoard-$version-win64.exe
zip=$packages/JobBoard-$version-win64.zip
[ -f "$setup" ] && [ -f "$zip" ] || fail "cpack made no $(basename "$setup") and $(basename "$zip")"
setup_size=$(stat -c %s "$setup")
zip_size=$(stat -c %s "$zip")
echo "setup program: $setup  $setup_size bytes ($(mb "$setup_size"))"
echo "ZIP:           $zip  $zip_size bytes ($(mb "$zip_size"))"
((setup_size < 5000000)) || fail "the setup program is $(mb "$setup_size"), not under 5 MB"

step "what the ZIP holds"
unzipped=$packages/unzipped
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unzipped"
zip_dir=$unzipped/JobBoard-$version-win64
[ -d "$zip_dir" ] || fail "the ZIP has no folder JobBoard-$version-win64"
expected="aliases-example.ini jobboard-web.exe jobdb.exe"
has_board=0
if [ -f "$core/bin/JobBoard.exe" ]; then
  has_board=1
  expected="JobBoard.exe $expected"
fi
held=$(cd "$zip_dir" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs)
echo "$held"
[ "$held" = "$expected" ] || fail "the ZIP holds '$held', not '$expected'"
# The programs are the build's, stripped: each equals the build's program
# stripped here, but for the time stamp and checksum strip writes anew.
same_program() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
def code(path):
    data = bytearray(open(path, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    data[pe + 8:pe + 12] = bytes(4)             # COFF TimeDateStamp
    data[pe + 24 + 64:pe + 24 + 68] = bytes(4)  # optional header CheckSum
    return bytes(data)
sys.exit(0 if code(sys.argv[1]) == code(sys.argv[2]) else 1)
EOF
}
for program in $expected; do
  case $program in *.exe) ;; *) continue ;; esac
  x86_64-w64-mingw32-strip -o "$packages/stripped.exe" "$core/bin/$program"
  same_program "$zip_dir/$program" "$packages/stripped.exe" || fail "$program in the ZIP is not the build's program, stripped"
done
if ((has_board)); then
  echo "the programs are in the ZIP"
else
  echo "note: this build makes no JobBoard.exe, so the packages hold jobdb.exe alone"
fi

# Checks the Windows resources of $2, read with wrestool (icoutils), as $1:
#   board  JobBoard.exe: its version information (JobBoard, the vendor, this
#          version, "Active Jobs board", its file name), its icon (the one
#          the build drew, every image byte for byte) and its manifest
#          (common controls 6, aware of the system's DPI, Windows 7 to 11,
#          run as the user who starts it);
#   jobdb  jobdb.exe or jobboard-web.exe: the same version information
#          with a description of its own, and the same manifest;
#   setup  the setup program or the uninstaller it writes: JobBoard, the
#          vendor and this version, and, when the build made the board, the
#          board's icon.
# Prints what it found.
check_resources() {
  python3 - "$1" "$2" "$version" "$vendor" "$( ((has_board)) && echo "$core/resources/JobBoard.ico")" <<'EOF'
import os, struct, subprocess, sys
import xml.etree.ElementTree as ET
kind, path, version, vendor, board_icon = sys.argv[1:]
name = os.path.basename(path)
def fail(message):
    sys.exit(f"{name}: {message}")
# A resource's data as it is stored, or for an icon group (14) the icon file
# wrestool puts together from it and its images.
def resource(kind_id, name_id=None):
    args = ["wrestool", "-x", f"--type={kind_id}"] + ([f"--name={name_id}"] if name_id else [])
    args += [] if kind_id == 14 else ["--raw"]
    return subprocess.run(args + [path], check=True, stdout=subprocess.PIPE).stdout

# VS_VERSIONINFO: nodes of length, value length, type, key, value, children,
# each on a 32-bit boundary.
def node(data, pos):
    length, value_length, text = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    k = pos + 6
    while data[k:k + 2] != b"\0\0":
        k += 2
    key = data[pos + 6:k].decode("utf-16-le")
    p = (k + 2 + 3) & ~3
    size = value_length * 2 if text else value_length
    value = data[p:min(p + size, end)]
    if text:
        value = value.decode("utf-16-le").split("\0")[0]
    p = (p + size + 3) & ~3
    children = []
    while p < end:
        child, p = node(data, p)
        children.append(child)
        p = (p + 3) & ~3
    return (key, value, children), end
data = resource(16, 1)
if not data:
    fail("no version information")
(key, fixed, children), _ = node(data, 0)
if key != "VS_VERSION_INFO" or len(fixed) < 52 or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
    fail("the version information has no fixed part")
numbers = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)
quad = lambda ms, ls: [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
if quad(file_ms, file_ls) != numbers:
    fail(f"file version {quad(file_ms, file_ls)}, not {numbers}")
if kind != "setup" and quad(product_ms, product_ls) != numbers:
    fail(f"product version {quad(product_ms, product_ls)}, not {numbers}")
strings = {}
for child_key, _, tables in children:
    if child_key == "StringFileInfo":
        for _, _, entries in tables:
            strings.update((k, v) for k, v, _ in entries)
want = {"ProductName": "JobBoard", "CompanyName": vendor, "ProductVersion": version, "FileVersion": version}
if kind == "board":
    want.update(FileDescription="Active Jobs board", OriginalFilename="JobBoard.exe")
elif kind == "jobdb":
    want.update(OriginalFilename=name)
    if strings.get("FileDescription", "") in ("", "Active Jobs board"):
        fail(f"no description of its own: '{strings.get('FileDescription', '')}'")
for k, v in want.items():
    if strings.get(k) != v:
        fail(f"{k} is '{strings.get(k)}', not '{v}'")
print(f"{name}: version {version} ({'.'.join(map(str, numbers))}), " +
      ", ".join(f"{k} '{strings[k]}'" for k in ("ProductName", "CompanyName", "FileDescription", "OriginalFilename")
                if k in strings))

# An icon file's images by their width and height.
def images(ico):
    count = struct.unpack_from("<HHH", ico, 0)[2]
    out = {}
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        out[(w or 256, h or 256)] = ico[offset:offset + size]
    return out
if kind == "board" or kind == "setup" and board_icon:
    wanted = images(open(board_icon, "rb").read())
    found = images(resource(14))
    missing = [f"{w}" for (w, h), image in wanted.items() if found.get((w, h)) != image]
    if missing:
        fail(f"its icon is not the board's: the {', '.join(missing)} px images differ or are missing "
             f"(it has {sorted(found)})")
    print(f"{name}: the board's icon, {', '.join(str(w) for w, _ in sorted(wanted))} px")

if kind in ("board", "jobdb"):
    manifest = resource(24, 1)
    if not manifest:
        fail("no manifest (RT_MANIFEST 1)")
    root = ET.fromstring(manifest)
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    controls = [a.attrib.get("version") for a in root.iter(v1 + "assemblyIdentity")
                if a.attrib.get("name") == "Microsoft.Windows.Common-Controls"]
    if controls != ["6.0.0.0"]:
        fail(f"the manifest asks for common controls {controls}, not version 6.0.0.0")
    dpi = [e.text for e in root.iter("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")]
    if dpi != ["true"]:
        fail(f"the manifest's dpiAware is {dpi}, not true")
    levels = [e.attrib.get("level") for e in root.iter(v3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        fail(f"the manifest's execution level is {levels}, not asInvoker")
    systems = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
               "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10/11"}
    named = [e.attrib.get("Id", "").lower()
             for e in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")]
    if sorted(named) != sorted(systems):
        fail(f"the manifest's supportedOS are {named}, not Windows 7, 8, 8.1 and 10/11")
    print(f"{name}: manifest: common controls 6.0.0.0, dpiAware true, asInvoker, "
          f"Windows {', '.join(systems[i] for i in named)}")
EOF
}

step "the resources of the programs and the setup program"
for program in $expected; do
  case $program in
    JobBoard.exe) check_resources board "$zip_dir/$program" ;;
    jobdb.exe | jobboard-web.exe) check_resources jobdb "$zip_dir/$program" ;;
  esac || fail "$program does not carry the resources it should"
done
check_resources setup "$setup" || fail "the setup program does not carry the resources it should"
((has_board)) || echo "note: no board in this build: the setup program keeps NSIS's icon"

# ---- wine --------------------------------------------------------------------
export WINEPREFIX=$out/wineprefix-setup WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A program started while wine is still shutting down the services of the one
# before (for up to a few seconds after it ended) can find them gone: schtasks
# then says the task scheduler is not running. So each step starts on an idle
# wine and waits until its own programs, and the copy of itself that an NSIS
# uninstaller runs from the temporary folder, have ended.
settle() { wineserver -w; }
win() { settle; wine "$@" | tr -d '\r'; }

drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Program\ Files/JobBoard
program_dir_win='C:\Program Files\JobBoard'
board_win="$program_dir_win\\JobBoard.exe"
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
alias_file=$drive_c/ProgramData/jobboard/aliases.ini
task_file=$drive_c/windows/system32/tasks/JobBoard
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\JobBoard'
event_source_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\JobBoard'

# Prints a shortcut's show command, target path, working folder and
# arguments, one a line, from its ShellLinkHeader, LinkInfo and StringData.
lnk() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
    sys.exit(f"{sys.argv[1]}: not a shell link")
flags = struct.unpack_from("<I", data, 0x14)[0]
show = struct.unpack_from("<I", data, 0x3C)[0]
pos = 0x4C
if flags & 0x01:                                  # HasLinkTargetIDList
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
target = ""
if flags & 0x02:                                  # HasLinkInfo
    size, header, info_flags, _, base = struct.unpack_from("<IIIII", data, pos)
    if info_flags & 0x01:                         # VolumeIDAndLocalBasePath
        end = data.index(b"\0", pos + base)
        target = data[pos + base:end].decode("latin-1")
    pos += size
strings = {}
unicode = bool(flags & 0x80)
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, pos)[0]
        pos += 2
        width = 2 if unicode else 1
        strings[name] = data[pos:pos + count * width].decode("utf-16-le" if unicode else "latin-1")
        pos += count * width
print(show)
print(target)
print(strings.get("workdir", ""))
print(strings.get("arguments", ""))
EOF
}

# A shortcut at $1 that starts the board, watched, in its folder with show
# command $2.
check_link() {
  [ -f "$1" ] || fail "no shortcut $1"
  local show target workdir arguments
  { read -r show; read -r target; read -r workdir; read -r arguments; } < <(lnk "$1")
  [ "$target" = "$board_win" ] || fail "$1 starts '$target', not '$board_win'"
  [ "$workdir" = "$program_dir_win" ] || fail "$1 starts in '$workdir', not '$program_dir_win'"
  [ "$arguments" = "--watch" ] || fail "$1 passes the arguments '$arguments', not --watch"
  [ "$show" = "$2" ] || fail "$1 has show command $show, not $2"
  echo "$(basename "$(dirname "$1")")/$(basename "$1"): $target, show command $show"
}

# The Startup shortcut that starts the web view, with no arguments, in the
# program folder, minimised (wine keeps SW_SHOWMINIMIZED, Windows its
# equivalent for a shortcut, 7).
check_web_link() {
  local link="$menu/StartUp/Active Jobs web view.lnk" show target workdir arguments
  [ -f "$link" ] || fail "no shortcut $link"
  { read -r show; read -r target; read -r workdir; read -r arguments; } < <(lnk "$link")
  [ "$target" = "$program_dir_win\\jobboard-web.exe" ] || fail "$link starts '$target'"
  [ "$workdir" = "$program_dir_win" ] || fail "$link starts in '$workdir', not '$program_dir_win'"
  [ -z "$arguments" ] || fail "$link passes the arguments '$arguments'"
  [ "$show" = 2 ] || [ "$show" = 7 ] || fail "$link has show command $show, not minimised"
  echo "StartUp/Active Jobs web view.lnk: $target, show command $show"
}

# The scheduled task as wine's task scheduler stored it. Wine 8 keeps a
# registered task's name, description and settings, but drops its triggers
# and keeps its action empty; where they are kept they must be the daily
# 06:00 maximised start.
check_task() {
  [ -f "$task_file" ] || fail "no scheduled task JobBoard ($task_file)"
  python3 - "$task_file" "$board_win" "$program_dir_win" <<'EOF'
import sys
import xml.etree.ElementTree as ET
path, board, folder = sys.argv[1:]
raw = open(path, "rb").read()
text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8-sig")
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = ET.fromstring(text)
def fail(message):
    sys.exit("scheduled task JobBoard: " + message)
description = task.findtext("t:RegistrationInfo/t:Description", "", ns)
if "Active Jobs board every morning at 06:00" not in description:
    fail(f"not the board's task (description '{description}')")
if task.findtext("t:Settings/t:Enabled", "", ns) != "true":
    fail("not enabled")
triggers = task.findall("t:Triggers/*", ns)
execs = task.findall("t:Actions/t:Exec", ns)
if triggers:
    calendar = task.findall("t:Triggers/t:CalendarTrigger", ns)
    if len(calendar) != 1 or len(triggers) != 1:
        fail(f"triggers {[t.tag for t in triggers]}, not one daily CalendarTrigger")
    if not calendar[0].findtext("t:StartBoundary", "", ns).endswith("T06:00:00"):
        fail("does not start at 06:00")
    if calendar[0].findtext("t:ScheduleByDay/t:DaysInterval", "", ns) != "1":
        fail("does not run every day")
    print("trigger: every day at 06:00")
else:
    print("note: wine registered the task JobBoard but did not keep its trigger (wine 8 drops a task's "
          "triggers), so its daily 06:00 start is not checked here")
if len(execs) != 1:
    fail(f"{len(execs)} programs to run, not one")
if len(execs[0]) or execs[0].text and execs[0].text.strip():
    command = execs[0].findtext("t:Command", "", ns)
    arguments = execs[0].findtext("t:Arguments", "", ns)
    if not command.lower().endswith("\\cmd.exe") or arguments != f'/c start "" /max "{board}" --watch':
        fail(f"runs '{command} {arguments}', not the board maximised and watched")
    if execs[0].findtext("t:WorkingDirectory", "", ns) != folder:
        fail("does not start in the program folder")
    print(f"action: {command} {arguments}")
else:
    print("note: wine kept the task's action without its command (wine 8 drops what an action runs), "
          "so what the task starts is not checked here")
print("scheduled task JobBoard: registered, enabled, described as the board's")
EOF
}

# jobdb check as installed, with the alias files as they are: "$1" is the
# status it must end with, "$2" a text its output must hold.
installed_check() {
  local output status=0
  settle
  output=$(wine "$program_dir/jobdb.exe" check 2>&1 | tr -d '\r') || status=$?
  [ "$status" = "$1" ] || { echo "$output" >&2; fail "the installed jobdb check ended with $status, not $1"; }
  grep -qF -- "$2" <<<"$output" || { echo "$output" >&2; fail "the installed jobdb check did not say '$2'"; }
  echo "jobdb check: $(head -n 1 <<<"$output")"
}

# Everything an install leaves in place ("$1": what it says about the task).
check_installed() {
  local file
  for file in jobdb.exe jobboard-web.exe aliases-example.ini Uninstall.exe $( ((has_board)) && echo JobBoard.exe); do
    [ -f "$program_dir/$file" ] || fail "no $file in $program_dir"
  done
  for file in $expected; do
    case $file in
      *.exe) same_program "$program_dir/$file" "$zip_dir/$file" ;;
      *) cmp -s "$program_dir/$file" "$zip_dir/$file" ;;
    esac || fail "$program_dir/$file differs from the ZIP's"
  done
  echo "Program Files\\JobBoard: $(cd "$program_dir" && ls | xargs)"
  local registration
  registration=$(win reg query "$uninstall_key")
  grep -qE "^ +DisplayName +REG_SZ +JobBoard \(Active Jobs\)$" <<<"$registration" \
    && grep -qE "^ +DisplayVersion +REG_SZ +$version$" <<<"$registration" \
    && grep -qF "UninstallString    REG_SZ    \"$program_dir_win\\Uninstall.exe\"" <<<"$registration" \
    || { echo "$registration" >&2; fail "not registered in Add/Remove Programs as JobBoard $version"; }
  grep -qE "^ +Publisher +REG_SZ +$vendor$" <<<"$registration" \
    || { echo "$registration" >&2; fail "Add/Remove Programs does not name $vendor as the publisher"; }
  # The entry's icon is the board's, from its program file as installed.
  grep -qxF "    DisplayIcon    REG_SZ    $board_win" <<<"$registration" \
    || { echo "$registration" >&2; fail "Add/Remove Programs does not show the icon of $board_win"; }
  echo "Add/Remove Programs: JobBoard (Active Jobs) $version, publisher $vendor, icon $board_win"
  if ((has_board)); then
    check_resources board "$program_dir/JobBoard.exe" | grep -F "icon" \
      || fail "the installed JobBoard.exe has not the board's icon"
    # The uninstaller (its Start-menu entry) shows it too.
    check_resources setup "$program_dir/Uninstall.exe" | grep -F "icon" \
      || fail "the installed Uninstall.exe has not the board's icon"
  fi
  check_link "$menu/JobBoard/Active Jobs.lnk" 1
  check_link "$menu/StartUp/Active Jobs.lnk" 3
  [ -f "$menu/JobBoard/Uninstall.lnk" ] || fail "no Uninstall entry in the Start menu"
  [ -f "$menu/JobBoard/Active Jobs journal.lnk" ] || fail "no \"Active Jobs journal\" in the Start menu"
  [ -d "$drive_c/ProgramData/jobboard/logs" ] || fail "no journal folder ProgramData\\jobboard\\logs"
  local source shown
  source=$(win reg query "$event_source_key" /v EventMessageFile 2>/dev/null || true)
  grep -qF "$program_dir_win\JobBoard.exe" <<<"$source" || { echo "$source" >&2; fail "no event log source JobBoard naming the board"; }
  if ((has_board)); then
    shown=$(win "$core/bin/boardprobe.exe" eventmessage "$program_dir_win\JobBoard.exe" 3 "failure box opened [x]: Table is busy.")
    [ "$shown" = "failure box opened [x]: Table is busy." ] || fail "the board's event message 3 shows '$shown'"
  fi
  echo "event log source JobBoard: its messages from the board's program"
  check_task
}

# ---- A screen for the programs that show windows ------------------------------
xvfb_pid=""
need_screen() {
  [ -n "${DISPLAY:-}" ] && return
  command -v Xvfb >/dev/null || fail "no display and no Xvfb to show windows on"
  local n
  for n in $(seq 90 120); do [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -noreset -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  sleep 1
}

# ---- The installed board, once ------------------------------------------------
# Runs only when the package holds JobBoard.exe. Starts it as the Startup
# shortcut does (maximised and watched, in the program folder, on the alias
# file the install left), on the caller's display or else a virtual one, and
# checks it is still running a few seconds later. The upgrade after it must
# end it and its watcher.
board_pid=""
watcher_pid=""
board_once() {
  if ! ((has_board)); then
    echo "note: no JobBoard.exe in this package: the installed board is not started"
    return
  fi
  need_screen
  # shellcheck source=../tests/support/faketime_leftovers.sh
  . "$root/tests/support/faketime_leftovers.sh"
  # A wine server from the steps before has no screen to give the board.
  settle
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  # On the day's 10:00 (the board closes itself in the hour after midnight),
  # maximised and watched as the Startup shortcut starts it.
  (cd "$program_dir" && FAKETIME_DONT_FAKE_MONOTONIC=1 exec faketime -f "@$(date +%F) 10:00:00" \
     wine start /wait /max "$board_win" --watch) >/dev/null 2>&1 &
  local i
  for ((i = 0; i < 100; i++)); do
    # The watcher and the board it started, not the start command that names them.
    watcher_pid=$(pgrep -f -n "^C:.Program Files.JobBoard.JobBoard\.exe --watch\$" || true)
    board_pid=$(pgrep -f -n "^C:.Program Files.JobBoard.JobBoard\.exe\$" || true)
    [ -n "$watcher_pid" ] && [ -n "$board_pid" ] && break
    sleep 0.1
  done
  [ -n "$watcher_pid" ] || fail "the installed board's watcher did not start"
  [ -n "$board_pid" ] || fail "the installed board did not start"
  sleep 8
  kill -0 "$board_pid" 2>/dev/null || fail "the installed board ended within 8 seconds"
  echo "the installed board runs (process $board_pid, watched by $watcher_pid)"
}
cleanup() {
  if [ -n "$watcher_pid" ]; then kill "$watcher_pid" 2>/dev/null || true; fi
  if [ -n "$board_pid" ]; then kill "$board_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

step "a new wine prefix: $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1 || true
settle
[ ! -e "$alias_file" ] || fail "the new prefix already has $alias_file"

step "install: $(basename "$setup") /S"
win "$setup" /S || fail "the silent install failed"
settle
check_installed
cmp -s "$alias_file" "$core/packaging/windows/aliases-example.ini" \
  || fail "$alias_file is not the example alias file"
echo "ProgramData\\jobboard\\aliases.ini: the example"
installed_check 1 "no [TarrowData] section in C:\\ProgramData\\jobboard\\aliases.ini"

[ ! -e "$menu/StartUp/Active Jobs web view.lnk" ] || fail "a plain /S made the web view's Startup shortcut"

step "install again, /S /DATA= naming a folder with letters outside ASCII, /WEB=1"
# As a German office names its folder; the setup program hands it to jobdb,
# which writes it into the alias file in UTF-8 beside the example's lines.
export LC_ALL=C.UTF-8
named=$out/setup-data-Aufträge
rm -rf "$named"
named_win="Z:${named//\//\\}"
win "$program_dir/jobdb.exe" demo "$named_win" >/dev/null || fail "jobdb demo into $named_win failed"
win "$setup" /S "/DATA=$named_win" /WEB=1 || fail "the silent install with /DATA= /WEB=1 failed"
settle
check_web_link
python3 - "$alias_file" "$core/packaging/windows/aliases-example.ini" "$named_win" <<'EOF'
import sys
path, example, folder = sys.argv[1:]
text, before = open(path, "rb").read(), open(example, "rb").read()
want = before + ("[TarrowData]\r\nDriver=PARADOX\r\nPath=" + folder + "\r\n").encode("utf-8")
if text != want:
    sys.exit("the alias file after /DATA= is not the example with the section added:\n" + text.decode("utf-8", "replace"))
EOF
installed_check 0 "$named_win"
echo "ProgramData\\jobboard\\aliases.ini: the example's lines kept, the section naming $named_win added"
cp "$core/packaging/windows/aliases-example.ini" "$alias_file"

step "the example alias file, uncommented, naming a demo database"
data=$out/setup-data
rm -rf "$data"
data_win="Z:${data//\//\\}"
win "$program_dir/jobdb.exe" demo "$data_win" >/dev/null || fail "jobdb demo failed"
# The section's three lines without their ';', the first Path set to the demo
# folder: what someone setting up the PC does to the example.
python3 - "$alias_file" "$data_win" <<'EOF'
import re, sys
path, folder = sys.argv[1:]
text = open(path, "rb").read().decode("ascii")
text, n = re.subn(r"^;(\[TarrowData\]|Driver=PARADOX)\r$", r"\1\r", text, flags=re.M)
text, m = re.subn(r"^;Path=\\\\office\\tarrow\\data\r$", lambda _: "Path=" + folder + "\r", text, count=1, flags=re.M)
if n != 2 or m != 1:
    sys.exit("the example alias file has not the commented section it should")
open(path, "wb").write(text.encode("ascii"))
EOF
cp "$alias_file" "$out/aliases-changed.ini"
installed_check 0 "$data_win"

step "the installed board once"
board_once

step "install again over it (an upgrade)"
if [ -n "$board_pid" ]; then
  # Not on an idle wine: the board keeps it busy until the setup program ends it.
  wine "$setup" /S | tr -d '\r' || fail "installing over the earlier install failed"
  # The board and its watcher both end, and the watcher starts no board again.
  for ((i = 0; i < 50; i++)); do
    kill -0 "$board_pid" 2>/dev/null || kill -0 "$watcher_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$board_pid" 2>/dev/null && fail "the upgrade left the board running (process $board_pid)"
  kill -0 "$watcher_pid" 2>/dev/null && fail "the upgrade left the board's watcher running (process $watcher_pid)"
  sleep 12
  again=$(pgrep -f "^C:.Program Files.JobBoard.JobBoard\.exe" || true)
  [ -z "$again" ] || fail "a board runs again after the upgrade ended it (process $again)"
  board_pid="" watcher_pid=""
  echo "the upgrade ended the running board and its watcher; neither came back"
else
  win "$setup" /S || fail "installing over the earlier install failed"
fi
settle
check_installed
cmp -s "$alias_file" "$out/aliases-changed.ini" || fail "the upgrade changed $alias_file"
echo "ProgramData\\jobboard\\aliases.ini: kept as changed"
check_web_link # an upgrade without /WEB= keeps it
installed_check 0 "$data_win"

step "uninstall: the registered uninstaller, /S"
uninstaller=$(win reg query "$uninstall_key" /v UninstallString | sed -n 's/^ *UninstallString *REG_SZ *"\(.*\)"$/\1/p')
[ -n "$uninstaller" ] || fail "no UninstallString"
# As Add/Remove Programs runs it: the uninstaller copies itself to the
# temporary folder, starts that copy and ends; settle waits for the copy.
win "$uninstaller" /S || fail "the silent uninstall failed"
settle
[ ! -e "$program_dir" ] || fail "the uninstall left $program_dir: $(cd "$program_dir" && ls | xargs)"
[ ! -e "$menu/JobBoard" ] || fail "the uninstall left the Start-menu folder"
[ ! -e "$menu/StartUp/Active Jobs.lnk" ] || fail "the uninstall left the Startup shortcut"
[ ! -e "$menu/StartUp/Active Jobs web view.lnk" ] || fail "the uninstall left the web view's Startup shortcut"
[ ! -e "$task_file" ] || fail "the uninstall left the scheduled task"
if win reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstall left the Add/Remove Programs entry"; fi
if win reg query "$event_source_key" >/dev/null 2>&1; then fail "the uninstall left the event log source"; fi
echo "the programs, shortcuts, scheduled task and registration are gone"
cmp -s "$alias_file" "$out/aliases-changed.ini" || fail "the uninstall changed or removed $alias_file"
echo "ProgramData\\jobboard\\aliases.ini: kept as changed"

step "the setup program's \"Job database\" page, as a person meets it"
# The earlier install's alias file is still there (the uninstall keeps it):
# the page offers its folder. A folder without tables gets jobdb's message
# and the question whether to use it all the same; No stays on the page.
# Another demo database is then taken without a question, written into the
# alias file with its other lines kept.
# A screen of its own, and a wine server started on it: the one the board
# ran on has seen the board and its watcher ended from outside.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
if [ -n "$xvfb_pid" ]; then
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  unset DISPLAY
fi
need_screen
probe=$core/bin/boardprobe.exe
title="JobBoard Setup"
# A page's controls; the welcome and last pages' caption ends in a blank.
controls() { { wine "$probe" controls "$1" || wine "$probe" controls "$1 "; } 2>/dev/null | tr -d '\r'; }
shows() { controls "$title" | grep -qF -- "$1"; }
wait_for() { # SECONDS WHAT COMMAND...
  local end=$((SECONDS + $1)) what=$2; shift 2
  until "$@"; do ((SECONDS < end)) || fail "waited for $what"; sleep 0.5; done
}
# Keys to the setup program's window (there is no window manager to give it
# the keyboard). Its last page's caption ends in a blank.
keys() {
  local id X Y WIDTH HEIGHT SCREEN
  id=$(xdotool search --onlyvisible --name "^$1 ?\$" | head -n1)
  [ -n "$id" ] || fail "no window '$1' on the screen"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool mousemove $((X + 5)) $((Y + 5)) click 1
  shift
  sleep 0.3
  xdotool "$@"
}
other=$out/setup-data-other
rm -rf "$other"
other_win="Z:${other//\//\\}"
win "$core/bin/jobdb.exe" demo "$other_win" >/dev/null || fail "jobdb demo into $other_win failed"
(wine "$setup" >/dev/null 2>&1) &
setup_pid=$!
wait_for 60 "the setup program's window" shows "Next"
# Welcome, licence (I Agree), folder, Start-menu folder (Install): Enter on
# each, until the files are in and the page is up; none while the files are
# being installed, since the page would take it.
for _ in $(seq 40); do
  page=$(controls "$title")
  grep -qF "Job database" <<<"$page" && break
  grep -qF "Please wait while" <<<"$page" || keys "$title" key Return
  sleep 2
done
wait_for 60 "the \"Job database\" page" shows "Job database"
page=$(controls "$title")
grep -qxF "Edit	$data_win" <<<"$page" || { echo "$page" >&2; fail "the page does not offer $data_win from the alias file"; }
echo "the page offers the alias file's folder: $data_win"
grep -qF "Start the &web view at log-on" <<<"$page" || { echo "$page" >&2; fail "the page has no box for the web view"; }
import -window root "$out/setup-page.png" 2>/dev/null || true
keys "$title" key ctrl+a
xdotool type --delay 20 'Z:\nowhere\tables'
xdotool key Return
wait_for 60 "the box for a folder without tables" shows "Use this folder all the same"
box=$(controls "$title" | grep 'Use this folder' || true)
echo "box: $box"
grep -qF 'Z:\nowhere\tables' <<<"$box" || fail "the box does not give jobdb's message naming the folder: $box"
import -window root "$out/setup-page-box.png" 2>/dev/null || true
xdotool key n
sleep 2
shows "Job database" || fail "No did not stay on the page"
keys "$title" key ctrl+a
xdotool type --delay 20 "$other_win"
xdotool key alt+w # ticks "Start the web view at log-on"
xdotool key Return
last_page() { [ -n "$(xdotool search --onlyvisible --name "^$title \$" 2>/dev/null)" ]; }
wait_for 60 "the last page" last_page
import -window root "$out/setup-finish.png" 2>/dev/null || true
keys "$title" key Return
wait_for 60 "the setup program to end" bash -c "! kill -0 $setup_pid 2>/dev/null"
settle
tr -d '\r' <"$alias_file" | grep -qxF "Path=$other_win" || { cat "$alias_file" >&2; fail "the alias file does not name $other_win"; }
[ "$(grep -c '^Path=' "$alias_file")" = 1 ] || fail "the alias file has more than one Path"
installed_check 0 "$other_win"
echo "the page wrote $other_win into the alias file"
check_web_link

step "done: setup program $(mb "$setup_size"), ZIP $(mb "$zip_size")"
