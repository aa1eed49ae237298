#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The demo tables seen through holdfs, whose operations the test holds: each
# kind of operation, held on its own, keeps a command that needs it waiting
# (seen stuck in holdfs, and still running seconds later), and once released
# the command ends well with exactly what it gives on the folder itself. Then
# the same for `jobdb jobs`, with everything held and with only the reads
# held (the tables open, their contents not coming).
. "$(dirname "$0")/lib.sh"
: "${JOBDB:?path of the jobdb executable}"
share_time_limit 120 # CTest's timeout: 180 s

# No faketime here: what `jobdb jobs` lists does not depend on the time, and
# the script also runs in the sanitizer build, whose programs refuse a
# preloaded library.
SRC="$WORK/data"
MNT="$WORK/mnt"
"$JOBDB" demo "$SRC" >/dev/null
holdfs_mount "$SRC" "$MNT" "$WORK/hold"

# jobdb_jobs DIR: `jobdb jobs` with the alias naming DIR.
jobdb_jobs() {
  local config
  config="$WORK/config-$(basename "$1")"
  mkdir -p "$config/jobboard"
  printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$1" >"$config/jobboard/aliases.ini"
  XDG_CONFIG_HOME="$config" "$JOBDB" jobs
}

# run_held OPS COMMAND...: COMMAND, with {} standing for the folder, run on the
# mount with OPS held ("all": everything) and compared with its run on $SRC.
run_held() {
  local ops=$1 out="$WORK/held.out" want="$WORK/want.out" pid status
  shift
  "${@//\{\}/$SRC}" >"$want" 2>&1 || fail "'$*' fails on the folder itself: $(cat "$want")"
  if [ "$ops" = all ]; then hold "$MNT"; else hold "$MNT" "$ops"; fi
  "${@//\{\}/$MNT}" >"$out" 2>&1 &
  pid=$!
  holdfs_wait_held "$MNT" "$([ "$ops" = all ] && echo any || echo "$ops")" 30
  sleep 2
  kill -0 "$pid" 2>/dev/null || { release "$MNT"; fail "'$*' ended while $ops was held: $(cat "$out")"; }
  note "held ($ops): $*: waiting on $(holdfs_held "$MNT" | head -n1)"
  release "$MNT"
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "'$*' still running 30 s after the release"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "'$*' ended with status $status after the release: $(cat "$out")"
  diff -u "$want" "$out" >&2 || fail "'$*' through the held mount differs from the folder itself"
}

# Each operation holdfs serves, held alone, with a command that needs it.
# Only "read" held: the file opens, its contents do not come.
run_held getattr stat -c '%s %Y' {}/OrderHead.DB
run_held readdir ls {}
run_held open od -An -tx1 {}/Options.DB
run_held read head -c 5000 {}/OrderHead.DB
run_held statfs stat -f -c '%S' {}

run_held all jobdb_jobs {}
run_held read jobdb_jobs {}

# A read that does not answer within jobdb's limit: it gives up, naming the
# file it waited for, with exit status 1, and prints nothing of the listing.
# The kernel lets the process go only once the file system has answered the
# request it already holds (a FUSE request in its server's hands cannot be
# called back), so the status is read after the release.
hold "$MNT" read
XDG_CONFIG_HOME="$WORK/config-$(basename "$MNT")" "$JOBDB" --read-timeout 2 jobs \
  >"$WORK/gaveup.out" 2>"$WORK/gaveup.err" &
pid=$!
for _ in $(seq 600); do
  grep -q "giving up" "$WORK/gaveup.err" 2>/dev/null && break
  sleep 0.1
done
release "$MNT"
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "jobdb on a held folder ended with status $status: $(cat "$WORK/gaveup.err")"
grep -q "^jobdb: $MNT/[A-Za-z]*\.[A-Za-z0-9]*: no answer from the file system within 2 s; giving up\$" "$WORK/gaveup.err" ||
  fail "jobdb did not name the file it waited for: $(cat "$WORK/gaveup.err")"
[ ! -s "$WORK/gaveup.out" ] || fail "jobdb printed part of a listing: $(head -n3 "$WORK/gaveup.out")"
note "jobdb gave up: $(cat "$WORK/gaveup.err")"
note "PASS"
