# shellcheck shell=bash
# A Windows-style file share of the script's own, as the wall PC reaches the
# office PC's data folder: Samba's smbd serving a folder on 127.0.0.1, on a
# port of its own, with its configuration, state and password database in
# $WORK (a system smbd, if one runs, is neither used nor touched), and the
# share mounted through smbnetfs, a FUSE SMB client (no CIFS in the kernel
# needed). Sourced after lib.sh.
#
#   smb_serve DIR   serves DIR, read-only, as the share "jobs" for the user
#                   SMB_USER with password SMB_PASSWORD; sets SMB_PORT
#   smb_mount MNT   mounts the SMB network at MNT (HOME for smbnetfs in
#                   $WORK) and sets SMB_FOLDER, the share's folder under it,
#                   once it lists

PATH="$PATH:/usr/sbin:/sbin" # smbd and smbpasswd, for a user whose PATH has no sbin
require_installed smbd smbpasswd smbnetfs

SMB_SHARE="jobs"
SMB_USER=$(id -un)
SMB_PASSWORD="board-$RANDOM$RANDOM"

# A free port above the well-known ones, picked by trying: something that
# answers there is someone else's.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  fail "no free port found on 127.0.0.1"
}

smb_serve() {
  local data=$1 dir="$WORK/samba" attempt pid
  mkdir -p "$dir"/{run,lock,state,cache,private,ncalrpc,log}
  for attempt in 1 2 3; do
    SMB_PORT=$(free_port)
    cat >"$dir/smb.conf" <<EOF
[global]
  workgroup = JOBTEST
  netbios name = JOBSERVER
  server role = standalone server
  smb ports = $SMB_PORT
  interfaces = 127.0.0.1
  bind interfaces only = yes
  disable netbios = yes
  pid directory = $dir/run
  lock directory = $dir/lock
  state directory = $dir/state
  cache directory = $dir/cache
  private dir = $dir/private
  ncalrpc dir = $dir/ncalrpc
  log file = $dir/log/%m.log
  passdb backend = tdbsam:$dir/private/passdb.tdb
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  usershare path =
[$SMB_SHARE]
  path = $data
  read only = yes
  valid users = $SMB_USER
EOF
    if [ "$attempt" = 1 ]; then
      printf '%s\n%s\n' "$SMB_PASSWORD" "$SMB_PASSWORD" |
        smbpasswd -c "$dir/smb.conf" -s -a "$SMB_USER" >"$dir/smbpasswd.log" 2>&1 ||
        fail "smbpasswd could not add $SMB_USER: $(cat "$dir/smbpasswd.log")"
    fi
    # In a process group of its own (smbd's default, kept): on SIGTERM smbd
    # signals its whole group, which would otherwise be this script's.
    smbd --foreground --debug-stdout -d 1 -s "$dir/smb.conf" >"$dir/smbd.log" 2>&1 &
    pid=$!
    SHARE_PIDS+=("$pid")
    for _ in $(seq 300); do
      kill -0 "$pid" 2>/dev/null || break
      if (exec 3<>"/dev/tcp/127.0.0.1/$SMB_PORT") 2>/dev/null; then
        note "smbd serving $data on 127.0.0.1:$SMB_PORT"
        return 0
      fi
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "smbd did not listen on 127.0.0.1:$SMB_PORT within 30 s: $(cat "$dir/smbd.log")"
    # Ended: most likely the port was taken meanwhile; another one.
    note "smbd ended on port $SMB_PORT: $(tail -n 3 "$dir/smbd.log")"
  done
  fail "smbd would not start: $(cat "$dir/smbd.log")"
}

smb_mount() {
  local mnt=$1 home="$WORK/smbnetfs-home"
  mkdir -p "$mnt" "$home/.smb"
  # libsmbclient reads ~/.smb/smb.conf rather than the system's.
  cat >"$home/.smb/smb.conf" <<EOF
[global]
  workgroup = JOBTEST
  disable netbios = yes
  client min protocol = SMB2
EOF
  # smbnetfs ignores an auth line in a file others may read.
  (
    umask 077
    cat >"$home/.smb/smbnetfs.conf" <<EOF
auth "$SMB_USER" "$SMB_PASSWORD"
smb_query_browsers "false"
use_libsecret "false"
EOF
  )
  local log="$WORK/smbnetfs.log"
  HOME="$home" smbnetfs "$mnt" -f >"$log" 2>&1 &
  wait_mounted smbnetfs $! "$mnt" "$log"
  # A host named with a port reaches that port: smbnetfs hands the name to
  # libsmbclient as smb://127.0.0.1:PORT/...
  SMB_FOLDER="$mnt/127.0.0.1:$SMB_PORT/$SMB_SHARE"
  local started=$SECONDS
  while ((SECONDS - started < 60)); do
    if timeout 20 ls "$SMB_FOLDER" >/dev/null 2>&1; then
      note "share mounted: $SMB_FOLDER"
      return 0
    fi
    sleep 1
  done
  fail "the share does not list at $SMB_FOLDER: $(timeout 20 ls "$SMB_FOLDER" 2>&1) $(cat "$log")"
}
