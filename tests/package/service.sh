#!/usr/bin/env bash
# The installed user service, run by a systemd user manager of this test's
# own on a virtual screen:
#   1. the board killed with SIGKILL is started again after the unit's pause,
#      and its journal lines (standard error) show both starts;
#   2. a double-click's end (status 0) is not started again;
#   3. the start-up failure a person has answered (status 1) is not started
#      again either.
#
#   service.sh ROOT    ROOT: where deb.sh unpacked the package
#
# The manager needs /run/systemd/system (its sign of a system booted with
# systemd), which a container lacks: the test runs in a mount namespace of
# its own with a tmpfs there, which takes root. Skips (77) without root,
# unshare or systemd.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
ROOT=$(cd "${1:?the unpacked package root}" && pwd)

for tool in unshare systemctl; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
manager=/lib/systemd/systemd
[ -x "$manager" ] || { echo "SKIP: no $manager"; exit 77; }
if [ -z "${JOBBOARD_SERVICE_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: a user manager of the test's own needs root here"; exit 77; }
  exec env JOBBOARD_SERVICE_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@"
fi
mount -t tmpfs jobboard-test /run/systemd 2>/dev/null || { mkdir -p /run/systemd && mount -t tmpfs jobboard-test /run/systemd; }
mkdir -p /run/systemd/system

export JOBBOARD="$ROOT/usr/bin/jobboard" JOBDB="$ROOT/usr/bin/jobdb"
# shellcheck source=../e2e/lib.sh
. "$SOURCE/tests/e2e/lib.sh"

unit="$ROOT/usr/lib/systemd/user/jobboard.service"
[ -f "$unit" ] || fail "no $unit"
start_screen
make_database
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || fail "libfaketime.so.1 not found"

# The installed unit as it is, with a drop-in that only points it at the
# unpacked board, this screen and database, the day clock of the other
# end-to-end tests, and a log of its standard error.
units="$WORK/units"
mkdir -p "$units/jobboard.service.d"
log="$WORK/service.log"
cat >"$units/jobboard.service.d/test.conf" <<EOF
[Service]
ExecStart=
ExecStart=$JOBBOARD
Environment=DISPLAY=$DISPLAY XDG_CONFIG_HOME=$XDG_CONFIG_HOME HOME=$HOME
Environment=LD_PRELOAD=$faketime_lib "FAKETIME=@$TEST_DAY 10:00:00"
StandardOutput=append:$log
StandardError=append:$log
EOF
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SYSTEMD_UNIT_PATH="$units:$ROOT/usr/lib/systemd/user:" "$manager" --user >"$WORK/manager.log" 2>&1 &
HELPER_PIDS+=($!)
for _ in $(seq 300); do
  [ -S "$XDG_RUNTIME_DIR/systemd/private" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/systemd/private" ] || fail "the user manager did not start: $(cat "$WORK/manager.log")"
sctl() { systemctl --user "$@"; }
property() { sctl show -p "$1" --value jobboard.service; }
restart_pause=$(property RestartUSec)
note "the installed unit: Restart=$(property Restart), RestartUSec=$restart_pause, StartLimitBurst=$(property StartLimitBurst)"

# wait_state STATE SECONDS: until the unit's ActiveState is STATE.
wait_state() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(property ActiveState)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the service is $(property ActiveState)/$(property SubState) after $2 s, not $1; its log: $(cat "$log" 2>/dev/null)"
}

# 1. Killed: back after the pause.
sctl start jobboard.service
wait_window "Active Jobs" 60 >/dev/null
first=$(property MainPID)
[ "$first" -gt 0 ] || fail "no main process"
wait_first_tick 60 >/dev/null
kill -KILL "$first"
killed=$SECONDS
wait_no_window "Active Jobs" 20 || fail "the killed board's window stayed"
wait_window "Active Jobs" 60 >/dev/null
second=$(property MainPID)
note "killed $first; back as $second after $((SECONDS - killed)) s (NRestarts=$(property NRestarts))"
[ "$second" -gt 0 ] && [ "$second" != "$first" ] || fail "no new board after the kill"
[ "$(property NRestarts)" = 1 ] || fail "NRestarts is $(property NRestarts), not 1"
[ "$(grep -c ' jobboard: starting ' "$log")" -eq 2 ] || fail "two starts are not in the journal: $(cat "$log")"

# 2. A double-click ends it with 0: not started again.
wait_first_tick 60 >/dev/null
double_click_at 600 300
wait_state inactive 30
[ "$(property ExecMainStatus)" = 0 ] || fail "the double-click ended it with $(property ExecMainStatus)"
sleep 15 # longer than the pause
[ "$(property ActiveState)" = inactive ] || fail "started again after a double-click: $(property ActiveState)"
[ "$(count_windows_titled "Active Jobs")" -eq 0 ] || fail "a board is shown after the double-click"
grep -q ' jobboard: exit with status 0$' "$log" || fail "no exit in the journal: $(cat "$log")"
note "the double-click's end stays ended"

# 3. The start-up failure a person answers ends it with 1: not started again.
printf '[TarrowData]\nDriver=NOSUCH\nPath=%s\n' "$DATA" >"$XDG_CONFIG_HOME/jobboard/aliases.ini"
sctl start jobboard.service
box=$(wait_window "Application Error" 60)
press_keys "$box" Return
wait_state failed 30
restarts=$(property NRestarts)
[ "$(property ExecMainStatus)" = 1 ] || fail "the answered start-up failure ended it with $(property ExecMainStatus)"
sleep 15
[ "$(property ActiveState)" = failed ] || fail "started again after the answered start-up failure: $(property ActiveState)"
[ "$(property NRestarts)" = "$restarts" ] || fail "NRestarts went from $restarts to $(property NRestarts)"
note "the answered start-up failure stays ended"
note "journal: $(grep -c ' jobboard: ' "$log") lines"
note "PASS"
