#!/usr/bin/env bash
# The nightly close comes while the size box is open: the tick closes the
# box and the board, and the program ends with status 0. Started at
# 00:00:40 (faketime, whose start is exact only to the second), the ticks
# up to about 00:00:55 come before the nightly hour and leave the board up,
# with the box open; the one about 00:01:00 or the next closes it.
. "$(dirname "$0")/lib.sh"

start_demo_board faketime "$TEST_DAY 00:00:40"
started=$BOARD_STARTED
press_keys "$BOARD_WINDOW" s
wait_window "Jobboard" 30 >/dev/null
opened_ms=$((($(date +%s%N) - started) / 1000000))
note "box open after $opened_ms ms"
if (( opened_ms >= 19000 )); then
  echo "SKIP: the box opened only after $opened_ms ms, too close to the closing tick to test it"
  exit $SKIP
fi
wait_exit 40
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
note "ended after $elapsed_ms ms with status $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
# The fourth tick comes 20 s after start-up at the earliest; a load only delays it.
(( elapsed_ms >= 19500 )) || fail "ended after $elapsed_ms ms, before the nightly hour"
[ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "the box is still there"
note "PASS"
