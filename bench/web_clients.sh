#!/usr/bin/env bash
# jobboard-web under clients that poll it, for figures (timing never makes it
# fail): the server on a demo job database in a temporary folder, on
# 127.0.0.1 at a free port; then 1 client for SECONDS and 50 clients for
# SECONDS, each GETting /rows.json once a second (web_clients). For each run:
# the requests answered and failed, their latency (p50, p99, max) and the
# bytes the server read per reads tick; and the page's size: the bodies of /,
# /page.js, /page.css and /rows.json. Builds nothing.
#
#   bench/web_clients.sh BIN_DIR [SECONDS]      SECONDS: 60 (or WEB_CLIENTS_SECONDS)
#
# BIN_DIR holds jobboard-web, jobdb and web_clients (build/bin).
set -euo pipefail
BIN=${1:?usage: web_clients.sh BIN_DIR [SECONDS]}
SECONDS_EACH=${2:-${WEB_CLIENTS_SECONDS:-60}}
CLIENT_COUNTS=(1 50)
TICK=5 # the server reads the tables every 5 s
for tool in jobboard-web jobdb web_clients; do
  [ -x "$BIN/$tool" ] || { echo "web_clients.sh: no $BIN/$tool (build it first)" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jobboard-web-bench.XXXXXX")
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

"$BIN/jobdb" demo "$WORK/data" >/dev/null
mkdir -p "$WORK/config/jobboard"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$WORK/data" >"$WORK/config/jobboard/aliases.ini"
export XDG_CONFIG_HOME="$WORK/config"
JOBS=$("$BIN/jobdb" board | grep -c .)

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$BIN/jobboard-web" --listen "127.0.0.1:$PORT" 2>"$WORK/journal.txt" &
SERVER_PID=$!
# /health answers 200 once the first read is done.
for _ in $(seq 300); do
  "$BIN/web_clients" size "$PORT" /health >/dev/null 2>&1 && break
  kill -0 "$SERVER_PID" 2>/dev/null || { echo "jobboard-web ended:"; cat "$WORK/journal.txt"; exit 1; }
  sleep 0.1
done
"$BIN/web_clients" size "$PORT" /health >/dev/null || { echo "jobboard-web has no good read:"; cat "$WORK/journal.txt"; exit 1; }

# What the server reads: rchar of /proc/PID/io counts the bytes that read(),
# pread() and readv() returned, from the page cache as well (read_bytes counts
# only what came from the disk: nothing for tables that stay in memory or lie
# on tmpfs, as here). It does not count what recv() takes from a socket. The
# server reads its tables with pread() and its requests with recv() (its
# sockets are src/web/SocketPosix.cpp's, which never read() them), so
# the process's rchar is its file reads. A server that read its sockets with
# read() would have them counted too: so the reads thread's own rchar
# (/proc/PID/task/TID/io) is printed beside it. That thread is the one whose
# rchar grows while no client asks; the two figures agree while requests are
# read with recv().
rchar() { awk '$1 == "rchar:" { print $2 }' "$1"; }
# The server's CPU time so far (user and system), in clock ticks.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$SERVER_PID/stat"; }
CLK_TCK=$(getconf CLK_TCK)
task_rchars() { # TID RCHAR, a line each
  local task
  for task in /proc/"$SERVER_PID"/task/*; do
    echo "${task##*/} $(rchar "$task/io" 2>/dev/null || echo 0)"
  done
}
before=$(task_rchars)
sleep $((2 * TICK + 1))
READS_TID=$(join <(sort <<<"$before") <(task_rchars | sort) |
  awk '$3 > $2 && $3 - $2 > grown { grown = $3 - $2; tid = $1 } END { print tid }')
[ -n "$READS_TID" ] || { echo "no thread of jobboard-web read anything in $((2 * TICK + 1)) s"; exit 1; }

echo "jobboard-web on the demo job database ($JOBS jobs), 127.0.0.1:$PORT; its reads thread: task $READS_TID"
echo
echo "The page's answers (bodies):"
"$BIN/web_clients" size "$PORT" / /page.js /page.css /rows.json
for clients in "${CLIENT_COUNTS[@]}"; do
  echo
  process0=$(rchar "/proc/$SERVER_PID/io")
  thread0=$(rchar "/proc/$SERVER_PID/task/$READS_TID/io")
  cpu0=$(cpu_ticks)
  start=$(date +%s%N)
  "$BIN/web_clients" poll "$PORT" "$clients" "$SECONDS_EACH"
  end=$(date +%s%N)
  process1=$(rchar "/proc/$SERVER_PID/io")
  thread1=$(rchar "/proc/$SERVER_PID/task/$READS_TID/io")
  cpu1=$(cpu_ticks)
  kill -0 "$SERVER_PID" 2>/dev/null || { echo "jobboard-web ended:"; cat "$WORK/journal.txt"; exit 1; }
  awk -v ns=$((end - start)) -v tick=$TICK -v t=$((thread1 - thread0)) -v p=$((process1 - process0)) 'BEGIN {
    ticks = ns / 1e9 / tick
    printf "  bytes read per reads tick: %.0f (reads thread), %.0f (whole process), over %.1f ticks of %d s\n",
      t / ticks, p / ticks, ticks, tick
  }'
  awk -v ns=$((end - start)) -v c=$((cpu1 - cpu0)) -v hz="$CLK_TCK" 'BEGIN {
    printf "  the server'"'"'s CPU time: %.2f s (user and system) in %.1f s\n", c / hz, ns / 1e9
  }'
done
