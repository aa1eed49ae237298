#!/usr/bin/env bash
# The data folder is renamed away while the board runs: one error box
# (titled "Jobboard") appears and stays the only one over the following
# ticks; when the folder comes back the box closes by itself within two
# ticks and the board runs on. Its journal has a line for each of these
# events and none for the quiet ticks.
. "$(dirname "$0")/lib.sh"

start_demo_board
wait_first_tick 30 >/dev/null

mv "$DATA" "$DATA.away"
away=$(date +%s%N)
wait_window "Jobboard" 30 >/dev/null
note "error box after $((($(date +%s%N) - away) / 1000000)) ms"
most=0
for _ in $(seq 40); do # 16 s: three more ticks
  sleep 0.4
  n=$(count_windows_titled "Jobboard")
  (( n > most )) && most=$n
done
note "error boxes at most: $most"
[ "$most" -eq 1 ] || fail "$most error boxes, expected exactly one"
[ "$(count_windows_titled "Jobboard")" -eq 1 ] || fail "the error box closed while the folder was away"
kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended"
box=$(windows_titled "Jobboard" | head -n1)
text=$(read_box_text "$box")
note "box text: $text"
if [ -n "${E2E_CLIPBOARD:-}" ]; then
  [[ "$text" == *"$DATA"* && "$text" == *.DB* ]] || fail "the box does not name the missing table: '$text'"
fi

mv "$DATA.away" "$DATA"
back=$(date +%s%N)
wait_no_window "Jobboard" 30 || fail "the error box did not close by itself"
note "box closed $((($(date +%s%N) - back) / 1000000)) ms after the folder came back"
sleep 6
kill -0 "$BOARD_PID" 2>/dev/null || fail "the board ended"
[ "$(count_windows_titled "Jobboard")" -eq 0 ] || fail "a box opened again"
[ "$(count_windows_titled "Active Jobs")" -eq 1 ] || fail "the board is not shown"

double_click_at 600 300
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"

# The day in the journal (standard error): one line per event, each with
# its time, and nothing for the quiet ticks in between.
journal=$(grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} jobboard: ' "$WORK/board.log" |
  cut -d' ' -f4-)
note "journal:"$'\n'"$journal"
expected=(
  "starting JobBoard *"
  "the screen is kept awake while the board runs"
  "reading the jobs in $DATA (alias TarrowData of $XDG_CONFIG_HOME/jobboard/aliases.ini)"
  "failure box opened \[reader:*:$DATA/*.DB\]: *$DATA*"
  "failure box closed by itself \[reader:*:$DATA/*.DB\]: the cause has gone"
  "exit with status 0"
)
mapfile -t lines <<<"$journal"
[ "${#lines[@]}" -eq "${#expected[@]}" ] || fail "${#lines[@]} journal lines, expected ${#expected[@]}"
for i in "${!expected[@]}"; do
  # shellcheck disable=SC2053
  [[ "${lines[$i]}" == ${expected[$i]} ]] || fail "journal line $((i + 1)): '${lines[$i]}', expected '${expected[$i]}'"
done
note "PASS"
