#!/usr/bin/env bash
# S, and Alt+S, open the information box titled with the program's title
# ("Jobboard") saying the board's outer size; Return closes it and the board
# runs on.
. "$(dirname "$0")/lib.sh"

expected="Form Height = 1012 Width = 1384"

start_demo_board
wait_first_tick 30 >/dev/null # the first tick shows the board anew

for keys in s alt+s; do
  board=$(wait_window "Active Jobs" 30)
  press_keys "$board" "$keys"
  box=$(wait_window "Jobboard" 30)
  [ "$(count_windows_titled "Jobboard")" -eq 1 ] || fail "more than one box after $keys"
  read -r bx by bw bh < <(board_geometry "$box")
  centre_x=$((bx + bw / 2)) centre_y=$((by + bh / 2))
  (( centre_x > 940 && centre_x < 980 && centre_y > 520 && centre_y < 560 )) ||
    fail "the box is not centred on the screen: $bx,$by ${bw}x$bh"
  text=$(read_box_text "$box")
  note "$keys -> box '$text'"
  if [ -n "${E2E_CLIPBOARD:-}" ]; then
    [ "$text" = "$expected" ] || fail "box text '$text', expected '$expected'"
  fi
  press_keys "$box" Return
  wait_no_window "Jobboard" 30 || fail "Return did not close the box"
  kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended with the box"
done

# Ctrl+S is not the button's key.
board=$(wait_window "Active Jobs" 30)
press_keys "$board" ctrl+s
sleep 1
[ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "Ctrl+S opened a box"

double_click_at 600 300
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
note "PASS"
