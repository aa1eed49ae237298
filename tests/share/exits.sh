#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# The board's ends while a read of its data waits on a folder that does not
# answer (holdfs holds the reads), the order program having rewritten the
# tables under it for a while before:
#   1. SIGTERM (the service stopped): the board ends as its own close does,
#      with status 0, its journal saying why and that a read was still out;
#   2. its X server goes away: Qt ends the process through exit(1), with the
#      reads thread still waiting; the process ends by itself once the read
#      is let go, with that status, neither crashing nor hanging.
# Run with a ThreadSanitizer build of the board (scripts/test.sh does), any
# report ends the board with status 66 and fails the script.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${HOLDFS:?path of the holdfs executable}"
: "${E2E_TABLES:?path of e2e_tables}"
share_time_limit 280 # CTest's timeout: 320 s

export TSAN_OPTIONS="${TSAN_OPTIONS:-} halt_on_error=1 exitcode=66"

make_database
MNT="$WORK/mnt"
holdfs_mount "$DATA" "$MNT" "$WORK/hold"
printf '[TarrowData]\nDriver=PARADOX\nPath=%s\nReadTimeout=30\nFullReadEvery=2\n' "$MNT" \
  >"$XDG_CONFIG_HOME/jobboard/aliases.ini"

# The board's own process: the day clock's wrapper starts it as its child.
board_process() {
  pgrep -P "$BOARD_PID" | head -n1 || echo "$BOARD_PID"
}

# The order program at work for SECONDS: the order and options tables
# rewritten twice a second, jobs invoiced and bands dropped in turn.
write_for() {
  local until=$((SECONDS + $1)) i=0
  local bands=("1 2 3 4 5" "1 2 3" "1 2 3 4 5" "2 4" "1 2 3 4 5")
  while [ "$SECONDS" -lt "$until" ]; do
    "${DAY_CLOCK[@]}" "$E2E_TABLES" invoice "$DATA" $(((i / 2) % 6)) || fail "writer: invoice failed"
    # shellcheck disable=SC2086
    "${DAY_CLOCK[@]}" "$E2E_TABLES" options "$DATA" ${bands[$(((i / 2) % 5))]} || fail "writer: options failed"
    i=$((i + 1))
    sleep 0.5
  done
  # All five bands again: a board started next shows no colour warning,
  # which would wait for an answer before the board comes.
  "${DAY_CLOCK[@]}" "$E2E_TABLES" options "$DATA" 1 2 3 4 5 || fail "writer: options failed"
}

# Starts the board on a screen of its own, lets it tick through the
# writer's changes, and holds its reads until one waits.
board_with_a_held_read() {
  start_screen
  start_board
  wait_first_tick 60 >/dev/null
  write_for 16
  hold "$MNT" read
  holdfs_wait_held "$MNT" read 30
  note "a read waits: $(holdfs_held "$MNT" | head -n1)"
}

journal_has() {
  grep -q "jobboard: $1" "$WORK/board.log" || fail "the journal has no line '$1'"
}

no_report() {
  if grep -qE "ThreadSanitizer|AddressSanitizer|runtime error" "$WORK/board.log"; then
    fail "a sanitizer report"
  fi
}

# 1. SIGTERM with the read held.
board_with_a_held_read
kill -TERM "$(board_process)"
sleep 2 # the board has ended all it can; the kernel lets it go once the read is answered
release "$MNT"
wait_exit 60
no_report
[ "$EXIT_STATUS" -eq 0 ] || fail "after SIGTERM: exit status $EXIT_STATUS"
journal_has "asked to end: SIGTERM"
journal_has "a read of the jobs has not answered: the process ends without letting go of the data"
journal_has "exit with status 0"
note "SIGTERM with a read held: status 0, the journal says so"

# 2. The X server goes with the read held.
mv "$WORK/board.log" "$WORK/board-term.log"
board_with_a_held_read
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
sleep 2
release "$MNT"
wait_exit 60
no_report
# Qt's own status when the X connection breaks; a signal would be 128 and more.
[ "$EXIT_STATUS" -eq 1 ] || fail "after the X server went: exit status $EXIT_STATUS ($(tail -n3 "$WORK/board.log"))"
note "the X server gone with a read held: Qt's exit(1), status 1, nothing else"
