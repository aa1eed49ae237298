#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# jobboard-web on the demo tables seen through holdfs: while every operation
# on the folder is held, /rows.json and /health still answer at once from the
# last read; once the held call has waited the alias's ReadTimeout the rows
# say so in the board's words and the journal says it once; released, the
# failure goes and the journal says the folder answers again. Ended by
# SIGTERM while a read is held, it ends with status 0 once the folder lets
# the held call go.
. "$(dirname "$0")/lib.sh"
: "${JOBDB:?path of the jobdb executable}" "${JOBBOARD_WEB:?path of the jobboard-web executable}"
share_time_limit 150 # CTest's timeout: 200 s

SRC="$WORK/data"
MNT="$WORK/mnt"
"$JOBDB" demo "$SRC" >/dev/null
holdfs_mount "$SRC" "$MNT" "$WORK/hold"
mkdir -p "$WORK/config/jobboard"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\nReadTimeout=2\n' "$MNT" >"$WORK/config/jobboard/aliases.ini"
export XDG_CONFIG_HOME="$WORK/config"

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$JOBBOARD_WEB" --listen "127.0.0.1:$PORT" 2>"$WORK/journal" &
WEB_PID=$!
SHARE_PIDS+=("$WEB_PID")

# get PATH: "STATUS ROWS FAILURE" of an answer, which must come within 5 s
# (the failure last: its words hold blanks).
get() {
  python3 - "http://127.0.0.1:$PORT$1" <<'PY'
import json, sys, urllib.error, urllib.request
try:
    answer = urllib.request.urlopen(sys.argv[1], timeout=5)
    status, body = answer.status, answer.read()
except urllib.error.HTTPError as e:
    status, body = e.code, e.read()
data = json.loads(body)
print(status, len(data.get("rows", [])), json.dumps(data.get("failure")))
PY
}
wait_for() { # wait_for SECONDS COMMAND...: until COMMAND succeeds
  local limit=$1
  shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
healthy() { [ "$(get /health 2>/dev/null | cut -d' ' -f1)" = 200 ]; }
rows_fail_with() { get /rows.json 2>/dev/null | grep -qF "$1"; }
rows_clean() { get /rows.json 2>/dev/null | grep -q '^200 [1-9][0-9]* null$'; }

wait_for 30 healthy || fail "never healthy: $(cat "$WORK/journal")"
rows=$(get /rows.json | cut -d' ' -f2)
note "serving $rows rows"

hold "$MNT"
holdfs_wait_held "$MNT" any 30
answer=$(get /rows.json) || fail "/rows.json did not answer while a read is held"
[ "$(cut -d' ' -f1,2 <<<"$answer")" = "200 $rows" ] || fail "while held: $answer"
says="The data folder $MNT does not answer: nothing has come back for more than 2 s"
wait_for 30 rows_fail_with "$says" || fail "the rows never said '$says': $(get /rows.json)"
healthy || fail "/health is not 200 while the last good read is recent"
wait_for 30 grep -qF "$says" "$WORK/journal" || fail "the journal does not say it: $(cat "$WORK/journal")"

release "$MNT"
wait_for 30 rows_clean || fail "the failure stayed once released: $(get /rows.json)"
wait_for 30 grep -qF "the data folder answers again" "$WORK/journal" || fail "journal: $(cat "$WORK/journal")"
[ "$(grep -cF "$says" "$WORK/journal")" = 1 ] || fail "the journal does not say it once: $(cat "$WORK/journal")"

# Ended while a read is held: gone once the call comes back, with status 0.
hold "$MNT"
holdfs_wait_held "$MNT" any 30
kill -TERM "$WEB_PID"
wait_for 10 grep -qF "ending on SIGTERM" "$WORK/journal" || fail "SIGTERM not taken: $(cat "$WORK/journal")"
release "$MNT"
status=0
wait "$WEB_PID" || status=$?
SHARE_PIDS=()
[ "$status" -eq 0 ] || fail "ended with status $status: $(cat "$WORK/journal")"
note "jobboard-web answered while the folder was held, and ended with 0"
