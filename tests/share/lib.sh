# shellcheck shell=bash
# Shared by the scripts in tests/share: FUSE mounts that are always taken
# down on the way out, and the hold file system (holdfs), whose operations
# wait while the test holds them. Sourced, not run; alone, or after
# tests/e2e/lib.sh when a script runs the board too (whose clean-up then runs
# after ours: the board first lets go of the mounts, then the mounts go,
# then the screen and $WORK).
#
#   holdfs_mount SRC MNT HOLDFILE [OPTION...]
#                                  SRC seen read-only at MNT (HOLDFS: the
#                                  executable); HOLDFILE is the switch; the
#                                  options are holdfs's (--delay-ms N,
#                                  --rate BYTES, --log-callers FILE)
#   hold MNT [OP...]               every operation on MNT (or only those
#                                  named: getattr, readdir, open, read,
#                                  statfs) waits from now on
#   release MNT                    the waiting ones go on, and later ones too
#   holdfs_wait_held MNT OP [S]    waits until an operation OP (getattr,
#                                  readdir, open, read, statfs; or "any") has
#                                  been held since the last hold
#   holdfs_unmount MNT
#
# On any exit every hold is released, every mount unmounted (lazily when
# something still holds it open) and every daemon started here stopped.
# Skips the script (status 77), saying why on standard error, when this
# machine cannot mount a FUSE file system.

set -euo pipefail

SKIP=77
declare -F fail >/dev/null || fail() {
  echo "FAIL: $*" >&2
  exit 1
}
declare -F note >/dev/null || note() { echo "[$(date +%T)] $*"; }

skip() {
  echo "SKIP: $*" >&2
  exit $SKIP
}

# require_installed TOOL...: fails naming the missing ones. Here a missing
# tool is a machine not set up (scripts/setup.sh installs them all), not a
# reason to skip.
require_installed() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  ((${#missing[@]} == 0)) || fail "not installed: ${missing[*]} (scripts/setup.sh installs them)"
}

[ -e /dev/fuse ] || skip "no /dev/fuse: this machine (or container) offers no FUSE device, so nothing can be mounted"
require_installed fusermount3

if [ -z "${WORK:-}" ]; then
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/jobboard-share.XXXXXX")
  SHARE_OWNS_WORK=1
fi

declare -A MOUNT_PID=() MOUNT_LOG=() HOLD_FILE=() HOLD_MARK=()
SHARE_PIDS=() # other daemons (a file server), stopped after the mounts

# Stops a process started here and waits for it; kills it after 5 s.
stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

share_cleanup() {
  local mnt pid
  # A board (tests/e2e/lib.sh) keeps the tables open on the mount.
  if declare -F stop_board >/dev/null; then stop_board; fi
  for mnt in "${!HOLD_FILE[@]}"; do rm -f "${HOLD_FILE[$mnt]}"; done
  for mnt in "${!MOUNT_PID[@]}"; do unmount_fuse "$mnt"; done
  for pid in "${SHARE_PIDS[@]}"; do stop_process "$pid"; done
  SHARE_PIDS=()
  if [ -n "${SHARE_WATCHDOG:-}" ]; then
    # Its sleep after it: a sleep killed first would have it print "Terminated".
    local sleeper
    sleeper=$(pgrep -P "$SHARE_WATCHDOG" || true)
    kill "$SHARE_WATCHDOG" 2>/dev/null || true
    for pid in $sleeper; do kill "$pid" 2>/dev/null || true; done
    SHARE_WATCHDOG=""
  fi
}

share_on_exit() {
  local status=$?
  set +e
  share_cleanup
  if declare -F cleanup >/dev/null; then
    (exit "$status")
    cleanup # tests/e2e/lib.sh's: the screen and $WORK; exits with $status
  fi
  [ -n "${SHARE_OWNS_WORK:-}" ] && rm -rf "$WORK"
  exit "$status"
}
trap share_on_exit EXIT
trap 'exit 130' INT TERM

# share_time_limit SECONDS: past that, the script is stopped (SIGTERM) so
# that its clean-up runs; set below the test's CTest timeout, whose kill
# would leave the mounts and servers behind. (A signal waits for the
# command in the foreground to end: each has a limit of its own.)
share_time_limit() {
  local limit=$1 script=$$
  (
    sleep "$limit" >/dev/null 2>&1
    echo "FAIL: still running after $limit s; stopped, to clean up" >&2
    kill -TERM "$script"
  ) &
  SHARE_WATCHDOG=$!
  disown "$SHARE_WATCHDOG" # no "Terminated" line when it is stopped
}

# Whether MNT is mounted now, from the kernel's table: looking at MNT itself
# would wait on a held file system.
is_mounted() {
  awk -v m="$1" '$5 == m { found = 1 } END { exit !found }' /proc/self/mountinfo
}

# wait_mounted NAME PID MNT LOG: waits until the FUSE daemon PID (writing to
# LOG) has mounted MNT, and from then on unmounts it on the way out. Skips
# when the kernel or fusermount refused the mount, fails when the daemon
# ended for any other reason.
wait_mounted() {
  local name=$1 pid=$2 mnt=$3 log=$4
  MOUNT_PID[$mnt]=$pid
  MOUNT_LOG[$mnt]=$log
  for _ in $(seq 300); do
    is_mounted "$mnt" && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      if grep -qiE 'fuse: (device not found|failed to open|mount failed)|fusermount|Operation not permitted|Permission denied|mount failed' "$log"; then
        skip "this machine refused to mount a FUSE file system ($name): $(cat "$log")"
      fi
      fail "$name ended without mounting $mnt: $(cat "$log")"
    fi
    sleep 0.1
  done
  fail "$name did not mount $mnt within 30 s: $(cat "$log")"
}

# Unmounts MNT and stops its daemon: a plain unmount first; when something
# still has a file open there, the daemon is stopped (which fails whatever
# waits on it) and the mount detached.
unmount_fuse() {
  local mnt=$1 pid=${MOUNT_PID[$1]:-}
  if is_mounted "$mnt" && ! fusermount3 -u "$mnt" 2>"$WORK/fusermount.err"; then
    note "unmounting $mnt: $(cat "$WORK/fusermount.err"); stopping its daemon"
    [ -n "$pid" ] && stop_process "$pid"
    is_mounted "$mnt" && fusermount3 -u -z "$mnt" 2>/dev/null
  fi
  if [ -n "$pid" ]; then
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    stop_process "$pid"
  fi
  unset "MOUNT_PID[$mnt]" "MOUNT_LOG[$mnt]"
  is_mounted "$mnt" && fail "$mnt is still mounted"
  return 0
}

holdfs_mount() {
  local src=$1 mnt=$2 holdfile=$3
  shift 3
  : "${HOLDFS:?path of the holdfs executable}"
  mkdir -p "$mnt"
  rm -f "$holdfile"
  local log
  log="$WORK/holdfs.$(basename "$mnt").log"
  "$HOLDFS" "$src" "$mnt" --hold-file "$holdfile" "$@" -f >"$log" 2>&1 &
  HOLD_FILE[$mnt]=$holdfile
  HOLD_MARK[$mnt]=0
  wait_mounted holdfs $! "$mnt" "$log"
}

hold() {
  local mnt=$1
  shift
  [ -n "${HOLD_FILE[$mnt]:-}" ] || fail "hold: $mnt is not a holdfs mount"
  HOLD_MARK[$mnt]=$(wc -l <"${MOUNT_LOG[$mnt]}")
  # In one step: an empty file, seen half-written, would hold everything.
  echo "$*" >"${HOLD_FILE[$mnt]}.new"
  mv "${HOLD_FILE[$mnt]}.new" "${HOLD_FILE[$mnt]}"
}

release() {
  local mnt=$1
  [ -n "${HOLD_FILE[$mnt]:-}" ] || fail "release: $mnt is not a holdfs mount"
  rm -f "${HOLD_FILE[$mnt]}"
}

# The operations held since the last hold: "OP /NAME" a line.
holdfs_held() {
  local mnt=$1
  tail -n +"$((HOLD_MARK[$mnt] + 1))" "${MOUNT_LOG[$mnt]}" | sed -n 's/^holdfs: holding //p'
}

holdfs_wait_held() {
  local mnt=$1 op=$2 limit=${3:-30}
  for _ in $(seq $((limit * 10))); do
    if [ "$op" = any ]; then
      [ -n "$(holdfs_held "$mnt")" ] && return 0
    else
      holdfs_held "$mnt" | grep -q "^$op " && return 0
    fi
    kill -0 "${MOUNT_PID[$mnt]}" 2>/dev/null || fail "holdfs on $mnt ended: $(cat "${MOUNT_LOG[$mnt]}")"
    sleep 0.1
  done
  fail "no $op held on $mnt within $limit s; held: $(holdfs_held "$mnt" | tr '\n' ' ')"
}

holdfs_unmount() {
  local mnt=$1
  rm -f "${HOLD_FILE[$mnt]:-}"
  unset "HOLD_FILE[$mnt]" "HOLD_MARK[$mnt]"
  unmount_fuse "$mnt"
}
