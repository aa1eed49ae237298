# shellcheck shell=bash
# The faketime wrapper keeps a semaphore and a shared memory object named
# after its process id in /dev/shm, and removes them when it ends by itself.
# A wrapper ended by a signal (a test stopping a board's process group) leaves
# them, and a later wrapper given the same process id then fails at once
# ("faketime: sem_open: File exists"). Sourced before a script starts the
# clock: removes those of wrappers that are gone, keeps those of any process
# that runs (another test's, beside this one).
clear_faketime_leftovers() {
  local f pid
  for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
    [ -e "$f" ] || continue
    pid=${f##*_}
    case $pid in '' | *[!0-9]*) continue ;; esac
    [ -d "/proc/$pid" ] || rm -f "$f"
  done
}
clear_faketime_leftovers
