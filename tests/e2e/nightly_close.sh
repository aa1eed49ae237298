#!/usr/bin/env bash
# Started at half past midnight (faketime), the board shows itself and
# closes at its first tick, 5 s after start-up, with exit status 0.
. "$(dirname "$0")/lib.sh"

start_demo_board faketime "$TEST_DAY 00:30:00"
started=$BOARD_STARTED
shown=$(date +%s%N)
wait_exit 30
ended=$(date +%s%N)
elapsed_ms=$(((ended - started) / 1000000))
shown_ms=$(((ended - shown) / 1000000))
note "ended $elapsed_ms ms after the start, $shown_ms ms after the window showed, with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# Not before the first tick (a slow start only makes it later)...
(( elapsed_ms >= 4500 )) || fail "closed after $elapsed_ms ms, before the first tick"
# ...and at the first, not the second: the ticks run 5 s apart from before
# the window shows, so a close at the second comes 10 s, less the time the
# window took to show, after it; the bound leaves 4 s for a loaded machine.
(( shown_ms < 9000 )) || fail "closed $shown_ms ms after the window showed, not at the first tick"
note "PASS"
