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
# idle_saver SECONDS: the saver's state after that long without input.
idle_saver() {
  xdotool mousemove --sync 5 5 mousemove --sync 7 7 >/dev/null 2>&1 || true
  sleep "$1"
  saver
}

start_screen
make_database
"$E2E_XSTATE" saver-after 2 || fail "the screen saver's timeout cannot be set"
before=$(idle_saver 4)
note "before the board: the saver is $before"
[ "$before" = on ] || fail "the screen saver did not start without the board ($before)"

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
after=$(idle_saver 4)
note "after the board closed: $after"
[ "$after" = on ] || fail "the screen saver did not start after the board closed ($after)"

# Turned off in the board's settings.
printf '[JobBoard]\nKeepScreenAwake=no\n' >>"$XDG_CONFIG_HOME/jobboard/aliases.ini"
start_board
wait_window "Active Jobs" 30 >/dev/null
off=$(idle_saver 4)
note "with KeepScreenAwake=no: $off"
[ "$off" = on ] || fail "the board held the screen saver off with KeepScreenAwake=no ($off)"
grep -q ' jobboard: the screen may sleep (KeepScreenAwake=no)$' "$WORK/board.log" ||
  fail "the journal does not say the screen may sleep"
note "PASS"
