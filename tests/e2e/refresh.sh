#!/usr/bin/env bash
# Another program rewrites the order table, invoicing two listed jobs: the
# board shows the change within one tick, and then shows exactly what a board
# started afresh on the new tables shows. Without a change, a tick leaves the
# picture as it was.
. "$(dirname "$0")/lib.sh"
if ! command -v import >/dev/null 2>&1 || ! command -v compare >/dev/null 2>&1; then
  echo "SKIP: ImageMagick (import, compare) is not installed"
  exit $SKIP
fi
: "${E2E_TABLES:?path of e2e_tables}"

start_screen
make_database
start_board
wait_window "Active Jobs" 15 >/dev/null
sleep 6.5 # past the first tick
xdotool mousemove 0 0 # the pointer away from the grid

region=(268 34 1384 1012) # the board, centred
shot "$WORK/a.png" "${region[@]}"
sleep 5.5
shot "$WORK/b.png" "${region[@]}"
same_picture "$WORK/a.png" "$WORK/b.png" || fail "the picture changed at a tick with no change to the tables"

"$E2E_TABLES" invoice "$DATA" 2
written=$(date +%s%N)
changed=""
for _ in $(seq 35); do
  sleep 0.2
  shot "$WORK/c.png" "${region[@]}"
  if ! same_picture "$WORK/a.png" "$WORK/c.png"; then
    changed=$((($(date +%s%N) - written) / 1000000))
    break
  fi
done
[ -n "$changed" ] || fail "the change did not show within 7 s"
note "the change showed after $changed ms"
sleep 1 # let that repaint finish
shot "$WORK/c.png" "${region[@]}"

double_click_at 600 300
wait_exit 10
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"

# A fresh board on the rewritten tables, after its own first tick.
start_board
wait_window "Active Jobs" 15 >/dev/null
sleep 6.5
xdotool mousemove 0 0
shot "$WORK/d.png" "${region[@]}"
same_picture "$WORK/c.png" "$WORK/d.png" ||
  fail "the refreshed board differs from a fresh one: $(compare -metric AE "$WORK/c.png" "$WORK/d.png" null: 2>&1) pixels"
double_click_at 600 300
wait_exit 10
note "PASS"
