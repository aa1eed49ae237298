#!/usr/bin/env bash
# Without the TarrowData alias the program shows one box titled
# "Application Error" saying the failure's class, module and message, shows
# no board, and after Return ends with status 1.
. "$(dirname "$0")/lib.sh"

start_screen
make_database
printf '[OtherData]\nDriver=PARADOX\nPath=%s\n' "$DATA" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
[ -e /etc/xdg/jobboard/aliases.ini ] && { echo "SKIP: /etc/xdg/jobboard/aliases.ini would be read"; exit $SKIP; }
start_board

box=$(wait_window "Application Error" 30)
sleep 0.5
[ "$(count_windows_titled "Application Error")" -eq 1 ] || fail "more than one box"
[ "$(count_windows_titled "Active Jobs")" -eq 0 ] || fail "the board is shown"
text=$(read_box_text "$box")
note "box text: $text"
if [ -n "${E2E_CLIPBOARD:-}" ]; then
  module=$(basename "$JOBBOARD")
  pattern="^Exception EngineError in module $module at [0-9A-F]{8,16}\\."$'\n'
  pattern+="Unknown database alias 'TarrowData': no \\[TarrowData\\] section in $XDG_CONFIG_HOME/jobboard/aliases\\.ini\\.\$"
  [[ "$text" =~ $pattern ]] || fail "unexpected box text"
fi
press_keys "$box" Return
wait_exit 20
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS, expected 1"
note "PASS"
