#!/usr/bin/env bash
# Started at half past midnight (faketime), the board shows itself and
# closes at a tick, not before the first (5 s after start-up), with exit
# status 0.
. "$(dirname "$0")/lib.sh"

start_demo_board faketime "$TEST_DAY 00:30:00"
started=$BOARD_STARTED
wait_exit 60
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
note "ended $elapsed_ms ms after the start, with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# Not before the first tick: the timer runs on the machine's own clock, so
# however slow the start, no tick comes before 5 s. (Which tick closes it is
# not timed here: on a loaded machine a tick can come late; the lifecycle
# tests check the close on a settable clock.)
(( elapsed_ms >= 4500 )) || fail "closed after $elapsed_ms ms, before the first tick"
note "PASS"
