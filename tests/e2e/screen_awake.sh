#!/usr/bin/env bash
# The screen saver as the X server reports it (the screen-saver extension's
# state), with the server's saver set to start after 2 s without input:
# it starts before the board runs; it does not while the board runs, also
# after the first ticks; it starts again once the board has closed; and
# with KeepScreenAwake=no the board leaves it be. (Xvfb has no DPMS; the
# server applies the same hold to the monitor's power saving.)
. "$(dirname "$0")/lib.sh"
: "${E2E_XSTATE:?path of the e2e_xstate helper}"

saver() { "$E2E_XSTATE" saver; }
input() { xdotool mousemove --sync 5 5 mousemove --sync 7 7 >/dev/null 2>&1 || true; }
# idle_saver SECONDS: the saver's state after that long without input.
idle_saver() {
  input
  sleep "$1"
  saver
}
# saver_starts SECONDS: after some input, whether the saver starts within
# that long without more.
saver_starts() {
  input
  for _ in $(seq $(($1 * 10))); do
    [ "$(saver)" = on ] && return 0
    sleep 0.1
  done
  return 1
}

start_screen
make_database
"$E2E_XSTATE" saver-after 2 || fail "the screen saver's timeout cannot be set"
saver_starts 15 || fail "the screen saver did not start without the board ($(saver))"
note "before the board: the saver starts"

start_board
wait_window "Active Jobs" 30 >/dev/null
during=$(idle_saver 4)
wait_first_tick 30 >/dev/null
later=$(idle_saver 6)
note "while the board runs: $during, after its ticks: $later"
[ "$during" = off ] && [ "$later" = off ] || fail "the screen saver started while the board ran ($during, $later)"
grep -q ' jobboard: the screen is kept awake while the board runs$' "$WORK/board.log" ||
  fail "the journal does not say the screen is kept awake"

double_click_at 600 300
wait_exit 30
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
saver_starts 15 || fail "the screen saver did not start after the board closed ($(saver))"
note "after the board closed: the saver starts"

# Turned off in the board's settings.
printf '[JobBoard]\nKeepScreenAwake=no\n' >>"$XDG_CONFIG_HOME/jobboard/aliases.ini"
start_board
wait_window "Active Jobs" 30 >/dev/null
saver_starts 15 || fail "the board held the screen saver off with KeepScreenAwake=no ($(saver))"
note "with KeepScreenAwake=no: the saver starts"
grep -q ' jobboard: the screen may sleep (KeepScreenAwake=no)$' "$WORK/board.log" ||
  fail "the journal does not say the screen may sleep"
note "PASS"
