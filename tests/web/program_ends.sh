#!/usr/bin/env bash
# jobboard-web as a program: its exit status and journal lines. SIGTERM and
# SIGINT end it with 0 after "starting jobboard-web", "serving on
# 127.0.0.1:PORT" and "ending on SIG..."; a command line it cannot use ends
# it with 2 and its usage; an address it cannot listen on or a key file it
# cannot read with 1 and the reason.
#   program_ends.sh BIN_DIR
set -uo pipefail
BIN=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/jobboard-web-ends.XXXXXX")
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$WORK/config/jobboard"
"$BIN/jobdb" demo "$WORK/data" >/dev/null || fail "jobdb demo"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$WORK/data" >"$WORK/config/jobboard/aliases.ini"
export XDG_CONFIG_HOME="$WORK/config"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
healthy() { python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$1/health', timeout=2)" 2>/dev/null; }

# Ended by a signal once serving: status 0 and the journal's lines.
for signal in TERM INT; do
  port=$(free_port)
  "$BIN/jobboard-web" --listen "127.0.0.1:$port" 2>"$WORK/journal-$signal" &
  pid=$!
  PIDS+=("$pid")
  for _ in $(seq 300); do healthy "$port" && break; sleep 0.1; done
  healthy "$port" || fail "SIG$signal: never healthy: $(cat "$WORK/journal-$signal")"
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal: status $status"
  journal=$(cat "$WORK/journal-$signal")
  for line in "jobboard: starting jobboard-web " "jobboard: serving on 127.0.0.1:$port" "jobboard: ending on SIG$signal"; do
    grep -qF "$line" <<<"$journal" || fail "SIG$signal: no line '$line' in: $journal"
  done
done

# Refused at the start: status and the reason, never a crash.
port=$(free_port)
python3 -c "import socket,time; s=socket.socket(); s.bind(('127.0.0.1', $port)); s.listen(); time.sleep(60)" &
PIDS+=($!)
# Until that listener answers: a fixed pause can end before it starts on a busy machine.
for _ in $(seq 300); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), timeout=1).close()" 2>/dev/null && break
  sleep 0.1
done
check() { # check STATUS TEXT ARGS...: the exit status and a line of standard error
  local want=$1 text=$2
  shift 2
  timeout 60 "$BIN/jobboard-web" "$@" >/dev/null 2>"$WORK/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "jobboard-web $*: status $got, not $want: $(cat "$WORK/err")"
  grep -qF -- "$text" "$WORK/err" || fail "jobboard-web $*: no '$text' in: $(cat "$WORK/err")"
}
check 2 "usage: jobboard-web" --port 80
check 2 "--listen wants ADDR:PORT" --listen nowhere
check 1 "Cannot listen on 127.0.0.1:$port" --listen "127.0.0.1:$port"
check 1 "The key file $WORK/none cannot be read" --key-file "$WORK/none"
: >"$WORK/empty.key"
check 1 "holds no key" --key-file "$WORK/empty.key"
echo "jobboard-web ends as it should"
