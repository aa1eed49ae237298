#!/usr/bin/env bash
# Another program rewrites the order table, invoicing two listed jobs: the
# board shows the change within one tick, and then shows exactly what a board
# started afresh on the new tables shows. Without a change, a tick leaves the
# picture as it was.
. "$(dirname "$0")/lib.sh"
require_tools import compare # ImageMagick
: "${E2E_TABLES:?path of e2e_tables}"

start_demo_board
wait_first_tick 30 >/dev/null
xdotool mousemove 0 0 # the pointer away from the grid

region=(268 34 1384 1012) # the board, centred
wait_still_picture "$WORK/a.png" 30 "${region[@]}"
sleep 5.5 # a tick or more with no change
shot "$WORK/b.png" "${region[@]}"
same_picture "$WORK/a.png" "$WORK/b.png" || fail "the picture changed at a tick with no change to the tables"

"${DAY_CLOCK[@]}" "$E2E_TABLES" invoice "$DATA" 2 # on the day the demo was written for
written=$(date +%s%N)
changed=""
for _ in $(seq 150); do
  sleep 0.2
  shot "$WORK/c.png" "${region[@]}"
  if ! same_picture "$WORK/a.png" "$WORK/c.png"; then
    changed=$((($(date +%s%N) - written) / 1000000))
    break
  fi
done
[ -n "$changed" ] || fail "the change did not show within 30 s (a tick comes every 5 s)"
note "the change showed after $changed ms"
wait_still_picture "$WORK/c.png" 30 "${region[@]}"

double_click_at 600 300
wait_exit 20
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"

# A fresh board on the rewritten tables, after its own first tick.
start_board
wait_window "Active Jobs" 30 >/dev/null
wait_first_tick 30 >/dev/null
xdotool mousemove 0 0
wait_still_picture "$WORK/d.png" 30 "${region[@]}"
same_picture "$WORK/c.png" "$WORK/d.png" ||
  fail "the refreshed board differs from a fresh one: $(compare -metric AE "$WORK/c.png" "$WORK/d.png" null: 2>&1) pixels"
double_click_at 600 300
wait_exit 20
note "PASS"
