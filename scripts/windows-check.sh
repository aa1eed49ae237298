#!/usr/bin/env bash
# The Qt-free core on Windows: cross-builds the reader, the engine, the data
# module, jobdb and their unit tests for 64-bit Windows with mingw-w64 into
# build-mingw/, then runs them under wine:
#   1. the unit test programs;
#   2. jobdb demo, dump, check, jobs and board on the demo database;
#   3. the same reads while another Windows process (tests/windows/holdopen)
#      holds the tables open for writing as the order program does, and again
#      after it changed a record in place through its handle;
#   4. a dump while that process holds the order table sharing nothing, which
#      must fail with "locked by another program";
#   5. demo, dump, jobs and check in a folder named with non-ASCII letters
#      (C:\Daten\Aufträge as a German user names it), given on the command
#      line and in the alias file as Windows paths; a missing table there must
#      be named in that folder letter for letter;
#   6. the board itself on its own screen (scripts/windows-board-check.sh);
#   7. the web view, jobboard-web.exe, on the demo database: its rows, bad
#      requests, and its end on a close (scripts/windows-web-check.sh);
#   8. the setup program and ZIP (scripts/windows-installer-check.sh): built
#      with cpack, installed, upgraded and uninstalled under wine.
# The outputs must equal those of the native jobdb (build/bin/jobdb, or
# JOBDB_NATIVE) on the same files, the in-place change included. Without a
# native jobdb the reads are compared with the Windows build's own unheld
# output instead, and the script says so.
#
# Installs what it needs (as root, or through sudo) and is safe to repeat.
# JOBBOARD_MINGW_DIR moves the build folder; JOBBOARD_SKIP_WINDOWS_UNIT_TESTS=1
# leaves out step 1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${JOBBOARD_MINGW_DIR:-$root/build-mingw}
started=$SECONDS

step() { printf '\n== %s (%ds)\n' "$*" $((SECONDS - started)); }
fail() { echo "windows-check: $*" >&2; exit 1; }

install_packages() {
  local packages=(
    cmake ninja-build python3
    g++-mingw-w64-x86-64-posix   # the cross compiler (posix threads: std::this_thread)
    googletest                   # GoogleTest's sources, built here for Windows
    libxxhash-dev                # XXH3, header-only, used by the reader
    wine wine64                  # runs the Windows programs; no display needed
    nsis                         # makensis, for the setup program
    icoutils                     # wrestool, to read the resources in the programs
    fonts-wine                   # wine's Tahoma and MS Sans Serif, for the board
    xvfb x11-utils xdotool       # the board's own screen, and a hand at its keys and mouse
    faketime                     # the board's clock held at a chosen time
    imagemagick                  # screenshots of the board under wine
  )
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (a second run of these scripts, the system's own updates)
  # may hold the package locks: wait for them rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  cmake_common+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {
  local gtest_prefix=$out/googletest-install
  if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$out/googletest" "${cmake_common[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
    cmake --build "$out/googletest" --parallel 2
    cmake --install "$out/googletest" >/dev/null
  fi
  # -O2 as the project's own builds (GCC 12 at -O3 raises a false -Wrestrict
  # alarm in std::string), without debug information: it only slows the links.
  cmake -S . -B "$out/core" "${cmake_common[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DJOBBOARD_BUILD_GUI=OFF -DJOBBOARD_BUILD_BENCH=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
  cmake --build "$out/core" --parallel 2
}

# Windows text output ends lines with CR LF; the comparisons are of the text.
win() { wine "$@" | tr -d '\r'; }

# A folder here as Windows names it, through wine's Z: drive.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The alias file in the Windows common application-data folder, naming the
# folder $1 (the demo folder when not given), in UTF-8.
write_alias() {
  local folder=$WINEPREFIX/drive_c/ProgramData/jobboard
  mkdir -p "$folder"
  printf '[TarrowData]\r\nDriver=PARADOX\r\nPath=%s\r\n' "$(windows_path "${1:-$data}")" >"$folder/aliases.ini"
}

# Runs every read into $1/: the two dumps, check's table counts, jobs, board.
reads() {
  local dir=$1; shift
  mkdir -p "$dir"
  # Called where a failure does not stop the script, so each one returns.
  "$@" dump "$data/OrderHead.DB" >"$dir/orderhead.tsv" || return 1
  "$@" dump "$data/Options.DB" >"$dir/options.tsv" || return 1
  "$@" jobs >"$dir/jobs.txt" || return 1
  "$@" board --at "$at" >"$dir/board.txt" 2>/dev/null || return 1
  "$@" check >"$dir/check-full.txt" || return 1
  # The alias file and folder lines name places that differ between systems.
  grep -E '^table' "$dir/check-full.txt" >"$dir/check.txt"
}

same() {
  local f
  for f in orderhead.tsv options.tsv jobs.txt board.txt check.txt; do
    diff -u "$1/$f" "$2/$f" >/dev/null || { diff -u "$1/$f" "$2/$f" | head -20 >&2; fail "$2/$f differs from $1/$f"; }
  done
}

native_reads() {
  local native=${JOBDB_NATIVE:-$root/build/bin/jobdb}
  if [ ! -x "$native" ]; then
    echo "no native jobdb ($native): the Windows reads are compared with their own unheld output"
    reads "$out/runs/reference" win "$jobdb" || fail "a read failed"
    return
  fi
  local config=$out/native-config
  mkdir -p "$config/jobboard"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$data" >"$config/jobboard/aliases.ini"
  reads "$out/runs/reference" env XDG_CONFIG_HOME="$config" "$native" || fail "the native jobdb failed"
  reads "$out/runs/windows" win "$jobdb" || fail "a read failed"
  same "$out/runs/reference" "$out/runs/windows"
}

# Starts holdopen on the demo tables, "$2"... its options, and waits until it
# holds them; let_go ends it.
hold() {
  local name=$1; shift
  ready=$out/runs/$name.ready release=$out/runs/$name.release
  rm -f "$ready" "$release"
  wine "$holdopen" --ready "$ready" --release "$release" "$@" \
    "$data/OrderHead.DB" "$data/OrderHead.MB" "$data/OrderHead.PX" "$data/OrderHead.X05" \
    "$data/OrderHead.Y05" "$data/Options.DB" &
  holder=$!
  local i
  for ((i = 0; i < 1200; i++)); do
    [ -e "$ready" ] && break
    kill -0 "$holder" 2>/dev/null || { wait "$holder" || true; fail "holdopen stopped before holding the files"; }
    sleep 0.1
  done
  [ -e "$ready" ] || { touch "$release"; fail "holdopen never held the files"; }
  # The hold is real: an open that does not share writing is refused.
  wine "$holdopen" --probe "$data/OrderHead.DB" || { touch "$release"; fail "OrderHead.DB was not held for writing"; }
}

let_go() {
  touch "$release"
  wait "$holder" || fail "holdopen failed (exit $?)"
}

# The reads into $1/ while holdopen, with the options "$2"..., holds the tables.
held_reads() {
  local dir=$1; shift
  hold "$(basename "$dir")" "$@"
  reads "$dir" win "$jobdb" || { touch "$release"; fail "a read failed while the tables were held"; }
  let_go
}

# A dump while holdopen keeps the order table from others ("$@": --exclusive)
# must fail and say so, naming the file.
locked_dump() {
  local err=$out/runs/locked$1.err
  hold "locked$1" "$@"
  if win "$jobdb" dump "$data/OrderHead.DB" >/dev/null 2>"$err"; then
    touch "$release"; fail "dump read OrderHead.DB while another program had it to itself ($1)"
  fi
  let_go
  grep -q "OrderHead.DB: locked by another program" "$err" || { cat "$err" >&2; fail "no 'locked' message ($1)"; }
  echo "$1: $(tr -d '\r' <"$err")"
}

# Picks a job name that is plain ASCII and appears in one job's row only,
# and writes the reference outputs as they must read
# once holdopen has changed it there in place (its last letter made '#').
# Prints the old and the new name.
expect_renamed() {
  python3 - "$out/runs/reference" "$out/runs/expected-renamed" "$data/OrderHead.DB" <<'EOF'
import pathlib, re, sys
src, dst, table = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
db = table.read_bytes()
rows = [line.split("\t") for line in (src / "orderhead.tsv").read_text(encoding="utf-8").splitlines()]
names = [row[1] for row in rows[1:]]
# The name is in one row only, so its first place in the file is that
# record's Name (its memo texts come later in the record).
old = next(n for n in names if re.fullmatch(r"[A-Za-z][A-Za-z &'.-]{3,}", n)
           and sum(n in "\t".join(row) for row in rows) == 1 and n.encode("ascii") in db)
new = old[:-1] + "#"
dst.mkdir(exist_ok=True)
for row in rows[1:]:
    if row[1] == old:
        row[1] = new
(dst / "orderhead.tsv").write_text("".join("\t".join(row) + "\n" for row in rows), encoding="utf-8")
for name in ("options.tsv", "check.txt"):
    (dst / name).write_text((src / name).read_text(encoding="utf-8"), encoding="utf-8")
for name in ("jobs.txt", "board.txt"):
    lines = (src / name).read_text(encoding="utf-8").splitlines(keepends=True)
    (dst / name).write_text("".join(l.replace("\t" + old + "\t", "\t" + new + "\t") for l in lines), encoding="utf-8")
print(old)
print(new)
EOF
}

# The demo database in a folder whose name mixes German and Polish letters, so
# that no ANSI code page holds it: jobdb is given it on its command line and
# through the alias file, in Windows spelling. Its reads must equal the demo
# folder's (run earlier into runs/reference), and a missing table must be
# named in it as written.
non_ascii_folder() {
  local named="$out/runs/Aufträge Łódź" dir=$out/runs/non-ascii windows said f
  windows=$(windows_path "$named")
  mkdir -p "$dir"
  said=$(win "$jobdb" demo "$windows") || fail "demo failed in $windows"
  [ "$said" = "demo job database written to $windows" ] || fail "demo said: $said"
  [ -f "$named/OrderHead.DB" ] && [ -f "$named/Options.DB" ] || fail "the demo tables are not in $named"
  write_alias "$named"
  win "$jobdb" dump "$windows\\OrderHead.DB" >"$dir/orderhead.tsv" || fail "dump failed in $windows"
  win "$jobdb" dump "$windows\\Options.DB" >"$dir/options.tsv" || fail "dump failed in $windows"
  win "$jobdb" jobs >"$dir/jobs.txt" || fail "jobs failed in $windows"
  win "$jobdb" check >"$dir/check-full.txt" || fail "check failed in $windows"
  grep -E '^table' "$dir/check-full.txt" >"$dir/check.txt"
  grep -qFx "folder	$windows" "$dir/check-full.txt" || { cat "$dir/check-full.txt" >&2; fail "check does not name $windows"; }
  for f in orderhead.tsv options.tsv jobs.txt check.txt; do
    diff -u "$out/runs/reference/$f" "$dir/$f" >/dev/null \
      || { diff -u "$out/runs/reference/$f" "$dir/$f" | head -20 >&2; fail "$dir/$f differs from the demo folder's"; }
  done
  rm "$named"/Options.*
  if win "$jobdb" check >/dev/null 2>"$dir/missing.err"; then
    fail "check passed without $windows\\Options.DB"
  fi
  grep -qFx "$windows\\Options.DB: file not found." <(tr -d '\r' <"$dir/missing.err") \
    || { cat "$dir/missing.err" >&2; fail "the missing table is not named in $windows"; }
  tr -d '\r' <"$dir/missing.err"
}

step "packages"
install_packages
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine reads Unix file names and the command line in the locale's character
# set; in UTF-8 they can carry any Windows name.
export LC_ALL=C.UTF-8
step "wine prefix"
mkdir -p "$out"
wineboot --init >/dev/null 2>&1 || true
step "cross-build into $out"
build
jobdb=$out/core/bin/jobdb.exe
holdopen=$out/core/bin/holdopen.exe
if [ "${JOBBOARD_SKIP_WINDOWS_UNIT_TESTS:-0}" = 1 ]; then
  step "unit tests under wine: left out (JOBBOARD_SKIP_WINDOWS_UNIT_TESTS=1)"
else
  step "unit tests under wine"
  # Each program runs whole, once: a wine start per test case would cost minutes.
  for t in paradox_unit_tests paradox_robustness_tests paradox_fixture_tests engine_filter_tests engine_tests engine_table_tests \
           band_rules_tests data_tests board_core_tests web_tests; do
    echo "$t"
    win "$out/core/bin/$t.exe" --gtest_brief=1 || fail "$t failed under wine"
  done
fi
step "jobdb on the demo database"
data=$out/demo-data
at="2026-06-15 12:00:00.000"
rm -rf "$data" "$out/runs"
mkdir -p "$out/runs"
win "$jobdb" demo "$data"
write_alias
native_reads
step "reads while another process holds the tables open for writing"
held_reads "$out/runs/held"
same "$out/runs/reference" "$out/runs/held"
step "reads after that process changed a record in place"
{ read -r old; read -r new; } < <(expect_renamed)
[ -n "$new" ] || fail "no job name to change"
held_reads "$out/runs/renamed" --replace "$old" "$new"
same "$out/runs/expected-renamed" "$out/runs/renamed"
grep -qF "$new" "$out/runs/renamed/orderhead.tsv" || fail "the changed name '$new' is not in the dump"
step "a dump while another process has the order table to itself"
locked_dump --exclusive
step "jobdb in a folder named with non-ASCII letters"
non_ascii_folder
step "the board"
"$root/scripts/windows-board-check.sh" "$out/core/bin" "$out/board-runs"
step "the web view"
write_alias
"$root/scripts/windows-web-check.sh" "$out/core/bin" "$out/runs/web"
step "the setup program and ZIP"
JOBBOARD_MINGW_DIR=$out "$root/scripts/windows-installer-check.sh"
step "done: the Windows build reads the tables, held or not, in any folder; the board runs and installs"
