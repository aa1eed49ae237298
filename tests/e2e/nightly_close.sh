#!/usr/bin/env bash
# Started at half past midnight (faketime), the board shows itself and
# closes at its first tick, about 5 s later, with exit status 0.
. "$(dirname "$0")/lib.sh"
command -v faketime >/dev/null 2>&1 || { echo "SKIP: faketime is not installed"; exit $SKIP; }

start_screen
make_database
started=$(date +%s%N)
start_board faketime "$(date +%F) 00:30:00"
wait_window "Active Jobs" 15 >/dev/null
wait_exit 15
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
note "ended after $elapsed_ms ms with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# At its first tick: not before the tick, and within a second or so of it.
(( elapsed_ms >= 4500 && elapsed_ms <= 9000 )) || fail "closed after $elapsed_ms ms, not at the first tick"
note "PASS"
