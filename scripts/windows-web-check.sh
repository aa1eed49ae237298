#!/usr/bin/env bash
# The web view, jobboard-web.exe, under wine on the data folder the prefix's
# alias file names (scripts/windows-check.sh writes it), on a screen of its
# own (its hidden window is what a close reaches):
#   1. it serves: /health 200, /rows.json with the rows `jobdb.exe board`
#      prints at the same moment (names, due dates, bands, in order), the
#      page and its script;
#   2. bad requests get their answers and it serves on: a POST 405, 5000
#      header lines 431, a request line of 100 KB 414, `..` 404;
#   3. `taskkill /im jobboard-web.exe` (without /f, as Task Manager's "End
#      task" and the setup program ask) ends it with status 0, its journal
#      saying "ending on close" on standard error and in the log file.
#   windows-web-check.sh BIN_DIR RUNS_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "$1")
runs=$(realpath -m "$2")
web=$bin/jobboard-web.exe
jobdb=$bin/jobdb.exe
: "${WINEPREFIX:?}"

fail() { echo "windows-web-check: $*" >&2; exit 1; }
step() { printf '  web: %s\n' "$*"; }

rm -rf "$runs"
mkdir -p "$runs"
screen_pid="" web_pid=""
cleanup() {
  [ -n "$web_pid" ] && kill "$web_pid" 2>/dev/null || true
  [ -n "$screen_pid" ] && kill "$screen_pid" 2>/dev/null || true
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 3>"$runs/display" &
screen_pid=$!
for _ in $(seq 100); do [ -s "$runs/display" ] && break; sleep 0.1; done
[ -s "$runs/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$runs/display")"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url="http://127.0.0.1:$port"
log=$WINEPREFIX/drive_c/ProgramData/jobboard/logs/jobboard.log
lines_before=$(cat "$log" 2>/dev/null | wc -l)
wine "$web" --listen "127.0.0.1:$port" >"$runs/stdout.txt" 2>"$runs/journal.txt" &
web_pid=$!
for _ in $(seq 600); do
  python3 -c "import urllib.request; urllib.request.urlopen('$url/health', timeout=2)" 2>/dev/null && break
  kill -0 "$web_pid" 2>/dev/null || { tr -d '\r' <"$runs/journal.txt" >&2; fail "jobboard-web.exe ended before it served"; }
  sleep 0.1
done
step "serving on $url"

python3 - "$url" "$runs" <<'PY' || fail "its rows or answers are not the expected ones"
import json, socket, sys, urllib.error, urllib.request
url, runs = sys.argv[1], sys.argv[2]
host, port = "127.0.0.1", int(url.rsplit(":", 1)[1])

def status(path, method="GET"):
    try:
        return urllib.request.urlopen(urllib.request.Request(url + path, method=method), timeout=10).status
    except urllib.error.HTTPError as e:
        return e.code

def raw(text):
    s = socket.create_connection((host, port), timeout=30)
    s.sendall(text.encode("latin-1"))
    answer = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        answer += chunk
    s.close()
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else 0

rows = json.load(urllib.request.urlopen(url + "/rows.json", timeout=10))
json.dump(rows, open(runs + "/rows.json", "w"), indent=1)
assert rows["failure"] is None, rows["failure"]
assert len(rows["columns"]) == 8 and len(rows["rows"]) > 0, rows["columns"]
with open(runs + "/served.tsv", "w") as out:
    for r in rows["rows"]:
        out.write("%s\t%s\t%d\n" % (r["cells"][1], r["dueDate"] or "", r["band"]))
cases = [
    ("/", status("/"), 200), ("/page.js", status("/page.js"), 200), ("/health", status("/health"), 200),
    ("POST", status("/rows.json", "POST"), 405), ("..", status("/%2e%2e/%2e%2e/windows/win.ini"), 404),
    ("5000 header lines", raw("GET / HTTP/1.1\r\n" + "".join("X-%d: 1\r\n" % i for i in range(5000)) + "\r\n"), 431),
    ("a 100 KB line", raw("GET /?" + "a" * 102400 + " HTTP/1.1\r\n\r\n"), 414),
    ("/health after", status("/health"), 200),
]
bad = [(what, got, want) for what, got, want in cases if got != want]
assert not bad, bad
PY
step "rows and answers as expected"

# The same moment through jobdb: a job's name, due date and band, in order.
wine "$jobdb" board 2>/dev/null | tr -d '\r' >"$runs/board.txt"
python3 - "$runs/board.txt" "$runs/served.tsv" <<'PY' || fail "the served rows differ from jobdb board's"
import sys
board = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
served = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
# jobdb board: the eight cells, then the band, "struck" or not, the colour.
want = [[r[1], r[2], r[8]] for r in board]
assert served == want, (served[:3], want[:3], len(served), len(want))
PY
step "the same jobs in the same order as jobdb board"

wine taskkill /im jobboard-web.exe >"$runs/taskkill.txt" 2>&1 || true
status=0
for _ in $(seq 300); do kill -0 "$web_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$web_pid" 2>/dev/null && fail "jobboard-web.exe did not end on taskkill's close"
wait "$web_pid" || status=$?
web_pid=""
tr -d '\r' <"$runs/journal.txt" >"$runs/journal-lf.txt"
[ "$status" = 0 ] || { cat "$runs/journal-lf.txt" >&2; fail "jobboard-web.exe ended with status $status on a close"; }
grep -q 'ending on close$' "$runs/journal-lf.txt" || { cat "$runs/journal-lf.txt" >&2; fail "no 'ending on close' in its journal"; }
tail -n +"$((lines_before + 1))" "$log" | tr -d '\r' | grep -q 'ending on close$' \
  || fail "no 'ending on close' in $log"
step "ended by a close: status 0, 'ending on close' on standard error and in the log file"
