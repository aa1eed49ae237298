#!/usr/bin/env bash
# The web view's page in Debian's headless chromium against the demo job
# database, the server's clock held at 10:00 of today: the rows read from the
# page's DOM (names, order, colours, struck rows, lamps) are those
# `jobdb board --at` prints for the same moment; the page says "as of
# 10:00:00"; once a read fails it keeps the rows and shows the failure.
# Screenshots at desktop and phone width are left in OUT_DIR.
#   page_in_chromium.sh BIN_DIR OUT_DIR
set -euo pipefail
SKIP=77
BIN=$1
OUT=$2
command -v chromium >/dev/null 2>&1 || { echo "SKIP: chromium is not installed"; exit $SKIP; }
LIBFAKETIME=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1 || true)
[ -n "$LIBFAKETIME" ] || { echo "SKIP: libfaketime.so.1 not found (package faketime)"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/jobboard-web.XXXXXX")
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

DAY=$(date +%F)
AT="$DAY 10:00:00"
mkdir -p "$WORK/config/jobboard" "$WORK/chromium"
# The demo's due dates run from the day it is written: written under the
# held clock, they fall in the same bands whenever the test runs.
# A sanitized build's run-time must come first among the preloaded libraries.
SANITIZER=$(ldd "$BIN/jobboard-web" | awk '/libasan|libtsan/ { print $3; exit }')
HELD=(env LD_PRELOAD="${SANITIZER:+$SANITIZER:}$LIBFAKETIME" FAKETIME="$AT" FAKETIME_DONT_FAKE_MONOTONIC=1)
"${HELD[@]}" "$BIN/jobdb" demo "$WORK/data" >/dev/null
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\n' "$WORK/data" >"$WORK/config/jobboard/aliases.ini"
export XDG_CONFIG_HOME="$WORK/config"
"$BIN/jobdb" board --at "$AT.000" >"$WORK/expected.tsv"

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
URL="http://127.0.0.1:$PORT"
"${HELD[@]}" "$BIN/jobboard-web" --listen "127.0.0.1:$PORT" 2>"$WORK/journal.txt" &
SERVER_PID=$!
for _ in $(seq 300); do
  python3 -c "import urllib.request,sys; urllib.request.urlopen('$URL/health', timeout=2)" 2>/dev/null && break
  kill -0 "$SERVER_PID" 2>/dev/null || { echo "jobboard-web ended:"; cat "$WORK/journal.txt"; exit 1; }
  sleep 0.1
done

browse() { # browse OUTPUT_OPTION... : chromium on the page, its own profile, no network beyond it
  timeout 120 chromium --headless --disable-gpu --no-sandbox --no-first-run --user-data-dir="$WORK/chromium" \
    --virtual-time-budget=4000 --hide-scrollbars "$@" "$URL/" 2>/dev/null
}

browse --dump-dom >"$WORK/page.html"
python3 "$(dirname "$0")/page_rows.py" "$WORK/page.html" "$WORK/expected.tsv" --as-of "10:00:00"

browse --window-size=1920,1080 --screenshot="$OUT/web-desktop.png" >/dev/null
browse --window-size=390,844 --screenshot="$OUT/web-phone.png" >/dev/null
for shot in "$OUT/web-desktop.png" "$OUT/web-phone.png"; do
  [ -s "$shot" ] || { echo "no screenshot $shot"; exit 1; }
done

# A read that fails: the rows stay, the failure shows above them.
rm -f "$WORK/data/Options.DB" "$WORK/data/Options.PX"
for _ in $(seq 300); do
  python3 - "$URL" <<'PY' && break
import json, sys, urllib.request
sys.exit(0 if json.load(urllib.request.urlopen(sys.argv[1] + "/rows.json", timeout=2))["failure"] else 1)
PY
  sleep 0.1
done
browse --dump-dom >"$WORK/failed.html"
python3 "$(dirname "$0")/page_rows.py" "$WORK/failed.html" "$WORK/expected.tsv" --as-of "10:00:00" --failure Options
browse --window-size=1920,1080 --screenshot="$OUT/web-failure.png" >/dev/null
echo "page rows match jobdb board; screenshots: $OUT/web-desktop.png $OUT/web-phone.png $OUT/web-failure.png"
