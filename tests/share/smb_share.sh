#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The job tables served by Samba and read through smbnetfs, a FUSE SMB
# client, as the wall PC reads the office PC's shared folder, while the
# tables are rewritten on the server's side:
# - `jobdb jobs` and `jobdb board` through the share give exactly what they
#   give on the server's own folder, at the start and after each rewrite;
# - the board, started on the share, shows each rewrite (its rows
#   transcript) within its next whole read (FullReadEvery ticks, 60 s);
# - with nothing written, the bytes the board reads in a tick (rchar of
#   /proc/PID/io over six ticks) are printed. SHARE_MAX_BYTES_PER_TICK,
#   when set, is the most an unchanged tick may read.
here=$(cd "$(dirname "$0")" && pwd)
: "${E2E_TABLES:?path of e2e_tables}"

# Checked before tests/e2e/lib.sh, which skips without its tools: here a
# missing tool is a machine not set up, and only one that cannot mount FUSE
# skips.
PATH="$PATH:/usr/sbin:/sbin"
for tool in Xvfb xdotool xprop xdpyinfo faketime smbd smbpasswd smbnetfs fusermount3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
. "$here/../e2e/lib.sh"
. "$here/lib.sh"
. "$here/samba.sh"
share_time_limit 320 # CTest's timeout: 400 s

DATA="$WORK/data" # the server's own folder
"${DAY_CLOCK[@]}" "$JOBDB" demo "$DATA" >/dev/null
smb_serve "$DATA"
smb_mount "$WORK/net"

# Alias files: the board's and jobdb's through the share, and one naming the
# server's folder directly.
export XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home"
mkdir -p "$XDG_CONFIG_HOME/jobboard" "$WORK/config-server/jobboard" "$HOME"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$SMB_FOLDER" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$DATA" >"$WORK/config-server/jobboard/aliases.ini"

# What jobdb shows with the alias in CONFIG: the jobs, then the board's rows
# with their bands at 10:00 (which reads the band colours too). Each command
# gets 60 s: a share that stops answering fails the test rather than hangs it.
jobdb_view() {
  local config=$1
  XDG_CONFIG_HOME="$config" timeout 60 "${DAY_CLOCK[@]}" "$JOBDB" jobs 2>&1 || echo "(jobs: status $?)"
  XDG_CONFIG_HOME="$config" timeout 60 "${DAY_CLOCK[@]}" "$JOBDB" board --at "$TEST_DAY 10:00:00.000" 2>&1 ||
    echo "(board: status $?)"
}

# same_through_share WHAT: waits until jobdb through the share shows what it
# shows on the server's folder (caches in the client may lag a moment).
same_through_share() {
  local what=$1 started=$SECONDS
  jobdb_view "$WORK/config-server" >"$WORK/server.view"
  grep -q '(.*: status' "$WORK/server.view" && fail "jobdb fails on the server's folder ($what): $(cat "$WORK/server.view")"
  until jobdb_view "$XDG_CONFIG_HOME" >"$WORK/share.view" && cmp -s "$WORK/server.view" "$WORK/share.view"; do
    if ((SECONDS - started > 60)); then
      diff -u "$WORK/server.view" "$WORK/share.view" >&2 || true
      fail "jobdb through the share still differs from the server's folder 60 s after: $what"
    fi
    sleep 1
  done
  note "through the share as on the server after $((SECONDS - started)) s: $what ($(grep -c . "$WORK/server.view") lines)"
}

# rewrite WHAT...: rewrites tables on the server's side as the order program
# would, on the day the demo was written for; checks that the rewrite changed
# what jobdb shows there, so that a share showing the old tables is caught.
rewrite() {
  jobdb_view "$WORK/config-server" >"$WORK/before.view"
  case $1 in
    demo) "${DAY_CLOCK[@]}" "$JOBDB" demo --force "$DATA" >/dev/null ;;
    *) "${DAY_CLOCK[@]}" "$E2E_TABLES" "$1" "$DATA" "${@:2}" ;;
  esac
  jobdb_view "$WORK/config-server" >"$WORK/after.view"
  cmp -s "$WORK/before.view" "$WORK/after.view" && fail "the rewrite '$*' changed nothing jobdb shows"
  return 0
}

[ "$(XDG_CONFIG_HOME="$WORK/config-server" "${DAY_CLOCK[@]}" "$JOBDB" jobs | grep -c .)" -gt 10 ] ||
  fail "the demo lists too few jobs to tell one rewrite from another"
same_through_share "the demo tables"
for edit in "invoice 2" "invoice 7" "options 1 3 5" "demo" "invoice 1"; do
  # shellcheck disable=SC2086
  rewrite $edit
  same_through_share "$edit"
done

# The rows the board's grid shows, from its transcript, as "Task Name
# LocationABV GraveNo Section TcReceived Incy" (the cell texts without their
# colours; the due date is left out, written as the grid writes dates).
shown_rows() {
  sed -E 's/ \[#[0-9a-f]{6} on #[0-9a-f]{6}[a-z ]*\]//g' "$1" | cut -f1,2,4-8
}
# The same from `jobdb jobs` on the server's folder, a lamp lit for True.
listed_rows() {
  XDG_CONFIG_HOME="$WORK/config-server" "${DAY_CLOCK[@]}" "$JOBDB" jobs |
    awk -F'\t' -v OFS='\t' '{ print $1, $2, $4, $5, $6, ($7 == "True" ? "(lit)" : "(unlit)"), ($8 == "True" ? "(lit)" : "(unlit)") }'
}

# wait_board_rows WHAT [SECONDS]: waits (60 s at most, or SECONDS) until
# the board shows the jobs the server's folder lists.
wait_board_rows() {
  local what=$1 limit=${2:-60} started=$SECONDS
  listed_rows >"$WORK/listed.rows"
  while :; do
    if [ -s "$TRANSCRIPT" ]; then
      shown_rows "$TRANSCRIPT" >"$WORK/shown.rows"
      cmp -s "$WORK/listed.rows" "$WORK/shown.rows" && break
    fi
    kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended"
    if ((SECONDS - started > limit)); then
      diff -u "$WORK/listed.rows" "$WORK/shown.rows" >&2 || true
      fail "the board does not show the server's jobs $limit s after: $what"
    fi
    sleep 0.2
  done
  note "the board shows $(grep -c . "$WORK/listed.rows") jobs $((SECONDS - started)) s after: $what"
}

TRANSCRIPT="$WORK/rows.txt"
start_screen
JOBBOARD_ROWS_TRANSCRIPT="$TRANSCRIPT" start_board
wait_board_rows "its start on the share"
# A rewrite by the same writer that changes only a flag leaves every header
# and size as it was: the board sees it at its next whole read, which comes
# at least every FullReadEvery (12) ticks, 60 s. The waits leave room for a
# loaded machine above that.
rewrite invoice 3
wait_board_rows "invoice 3" 90
rewrite demo
wait_board_rows "demo --force" 90

# Bytes read in ticks that find nothing changed. rchar counts every read
# the process makes (the tables through the share, and its X connection).
# The window opens a second after a tick (the first rise of rchar) and lasts
# 30 s, so that it holds six ticks; when a tick reads too little to see, it
# opens anywhere (and holds six or seven).
board=$(board_process)
[ -n "$board" ] || fail "no board process"
io_read() {
  [ -r "/proc/$board/io" ] || fail "the board ended"
  awk '$1 == "rchar:" { print $2 }' "/proc/$board/io"
}
read0=$(io_read)
for _ in $(seq 120); do
  sleep 0.1
  [ "$(io_read)" = "$read0" ] || break
done
sleep 1
read0=$(io_read)
time0=$(date +%s%N)
sleep 30
read1=$(io_read)
time1=$(date +%s%N)
per_tick=$(((read1 - read0) / 6))
note "the board read $((read1 - read0)) bytes in $(((time1 - time0) / 1000000)) ms with nothing written:" \
  "about $per_tick bytes per tick (tables: $(du -cb "$DATA"/*.DB "$DATA"/*.MB "$DATA"/*.PX "$DATA"/*.[XY]?? | tail -n1 | cut -f1) bytes)"
echo "SHARE_BYTES_PER_TICK=$per_tick"
wait_board_rows "the unchanged ticks"
if [ -n "${SHARE_MAX_BYTES_PER_TICK:-}" ]; then
  ((per_tick <= SHARE_MAX_BYTES_PER_TICK)) ||
    fail "an unchanged tick read about $per_tick bytes; at most $SHARE_MAX_BYTES_PER_TICK allowed (SHARE_MAX_BYTES_PER_TICK)"
fi

double_click_at 600 300 # on the grid: the board closes
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "the board ended with status $EXIT_STATUS"
note "PASS"
