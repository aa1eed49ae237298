#!/usr/bin/env bash
# Soak: one working day of the board on a sped-up clock (faketime), over the
# demo database, while another process rewrites both tables every second.
# The board starts at 01:00 (just after the nightly window) and runs until
# its own nightly close at 00:01 the next day: 23 h 1 min of ticks, about
# 16,570 of them, the most one run of the board ever sees.
#
# Every few seconds it samples the board's resident memory (VmRSS) and open
# file descriptors (/proc/PID/status, /proc/PID/fd) and the error boxes on
# screen; at the end it prints start, maximum and end of each, the ticks
# counted (the board opens OrderHead.DB once per tick), and checks that the
# board ended by itself with status 0 and did not leak descriptors.
#
#   SOAK_SPEED=250        how many times faster the board's clock runs
#   SOAK_START=01:00:00   the board's time of day at start
#   SOAK_WRITE_EVERY=1    seconds between rewrites of the tables
#   SOAK_SAMPLE_EVERY=2   seconds between samples
#
# Run directly (bash tests/e2e/soak.sh, after a build), or through ctest
# with JOBBOARD_SOAK=1 ctest --test-dir build -L soak --output-on-failure.

if [ "${SOAK_UNDER_CTEST:-}" = 1 ] && [ "${JOBBOARD_SOAK:-}" != 1 ]; then
  echo "SKIP: the soak runs only with JOBBOARD_SOAK=1"
  exit 77
fi
. "$(dirname "$0")/lib.sh"
require_tools faketime
: "${E2E_TABLES:?path of e2e_tables}"

speed=${SOAK_SPEED:-250}
start_time=${SOAK_START:-01:00:00}
write_every=${SOAK_WRITE_EVERY:-1}
sample_every=${SOAK_SAMPLE_EVERY:-2}

start_screen
make_database

# Counts the opens of OrderHead.DB in the data folder (inotify), one per tick.
OPENS="$WORK/opens"
: >"$OPENS"
counting=""
if command -v python3 >/dev/null 2>&1; then
  python3 - "$DATA" OrderHead.DB "$OPENS" <<'PY' &
import ctypes, os, struct, sys
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
if fd < 0 or libc.inotify_add_watch(fd, sys.argv[1].encode(), 0x20) < 0:  # IN_OPEN
    sys.exit("inotify is not available")
out = open(sys.argv[3], "a", buffering=1)
while True:
    buf = os.read(fd, 65536)
    i = 0
    while i < len(buf):
        _, _, _, n = struct.unpack_from("iIII", buf, i)
        if buf[i + 16:i + 16 + n].rstrip(b"\0").decode() == sys.argv[2]:
            out.write(".\n")
        i += 16 + n
PY
  HELPER_PIDS+=($!)
  counting=yes
  sleep 1
fi

span=$(( (24 * 3600 + 61 + 5) - $(date -d "1970-01-01 $start_time UTC" +%s) ))
note "board clock from $start_time at x$speed: about $((span / speed)) s for $((span / 5)) ticks"
started=$(date +%s%N)
start_board faketime -f "@$TEST_DAY $start_time x$speed"
wait_window "Active Jobs" 30 >/dev/null
board=$(board_process)
[ -n "$board" ] || fail "cannot find the board's process under faketime ($BOARD_PID)"
note "board process $board"

# The other program: every second a new version of one of the tables.
(
  i=0
  bands=("1 2 3 4 5" "1 2 3 4" "2 3 4 5" "1 2 3 4 5" "1 3 5")
  while true; do
    sleep "$write_every"
    if (( i % 2 == 0 )); then
      "$E2E_TABLES" invoice "$DATA" $(( (i / 2) % 6 )) || echo "writer: invoice failed" >&2
    else
      # shellcheck disable=SC2086
      "$E2E_TABLES" options "$DATA" ${bands[$(( (i / 2) % 5 ))]} || echo "writer: options failed" >&2
    fi
    i=$((i + 1))
    echo "$i" >"$WORK/writes"
  done
) &
HELPER_PIDS+=($!)

rss=() fds=() boxes_max=0 samples=0
cpu_ticks() { awk '{print $14 + $15}' "/proc/$board/stat" 2>/dev/null; }
cpu_start=$(cpu_ticks)
cpu_last=$cpu_start
limit=$(( span * 2 / speed + 120 ))
while kill -0 "$board" 2>/dev/null; do
  r=$(awk '/^VmRSS:/ {print $2}' "/proc/$board/status" 2>/dev/null || true)
  f=$(find "/proc/$board/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
  c=$(cpu_ticks || true)
  [ -n "$c" ] && cpu_last=$c
  if [ -n "$r" ]; then
    rss+=("$r") fds+=("$f")
    b=$(count_windows_titled "Jobboard")
    (( b > boxes_max )) && boxes_max=$b
    samples=$((samples + 1))
    (( samples % 15 != 1 )) || note "rss ${r} kB, fds $f, ticks $(wc -l <"$OPENS"), boxes $b"
  fi
  (( ($(date +%s%N) - started) / 1000000000 < limit )) || fail "the board is still running after $limit s"
  sleep "$sample_every"
done
wait_exit 5
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))

stats() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 {min = $1} {max = $1} END {print min, max}'; }
read -r rss_min rss_max < <(stats "${rss[@]}")
read -r fd_min fd_max < <(stats "${fds[@]}")
ticks=$(wc -l <"$OPENS")
cpu_ms=$(( (cpu_last - cpu_start) * 1000 / $(getconf CLK_TCK) ))

echo
echo "== soak: x$speed from $start_time, $((elapsed / 1000)) s real, exit status $EXIT_STATUS"
echo "   ticks counted:  ${ticks} (expected about $((span / 5)))"
echo "   board CPU:      $((cpu_ms / 1000)).$(printf '%03d' $((cpu_ms % 1000))) s ($(( cpu_ms * 100 / (elapsed > 0 ? elapsed : 1) ))% of one core)"
echo "   VmRSS kB:       start ${rss[0]}, min $rss_min, max $rss_max, end ${rss[-1]}"
echo "   open fds:       start ${fds[0]}, min $fd_min, max $fd_max, end ${fds[-1]}"
echo "   tables rewritten: $(cat "$WORK/writes" 2>/dev/null || echo 0) times"
echo "   error boxes:    at most $boxes_max on screen at once ($samples samples)"

[ "$EXIT_STATUS" -eq 0 ] || fail "the board ended with status $EXIT_STATUS"
(( fds[-1] <= fds[0] + 4 )) || fail "open descriptors grew from ${fds[0]} to ${fds[-1]}"
(( rss[-1] <= rss[0] * 3 / 2 )) || fail "resident memory grew from ${rss[0]} to ${rss[-1]} kB"
if [ -n "$counting" ]; then
  (( ticks >= span * 9 / 50 )) || fail "only $ticks ticks counted"
fi
note "PASS"
