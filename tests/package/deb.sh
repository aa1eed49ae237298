#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh: hardening flags, lintian with
# no errors), installs it with dpkg into an empty root and checks what it
# installs and that installing again keeps a changed configuration file; then
# runs the installed jobdb on a demo database, the installed board on a
# virtual screen through its first refresh, and the installed user service
# under a user manager of its own (service.sh).
#
#   deb.sh BUILD_DIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
BUILD_DIR=${1:?folder to build the package in}
for tool in dpkg-deb dpkg-buildflags readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

deb=$("$SOURCE/scripts/package.sh" "$BUILD_DIR" | tail -n1)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# The end-to-end tests' helpers (a temporary folder, screen, database,
# waits), pointed at the installed programs once they are unpacked.
export JOBBOARD=unpacked-below JOBDB=unpacked-below
# shellcheck source=../e2e/lib.sh
. "$SOURCE/tests/e2e/lib.sh"
ROOT="$WORK/root"
JOBBOARD="$ROOT/usr/bin/jobboard" JOBDB="$ROOT/usr/bin/jobdb"

# Installed by dpkg into an empty root of its own (the libraries it depends
# on are this machine's, so their absence there is forced past).
install_package() {
  dpkg --root="$ROOT" --force-depends --force-not-root --log=/dev/null -i "$deb" </dev/null >"$WORK/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(cat "$WORK/dpkg.log")"
}
mkdir -p "$ROOT/var/lib/dpkg/info" "$ROOT/var/lib/dpkg/updates" "$ROOT/var/lib/dpkg/triggers"
: >"$ROOT/var/lib/dpkg/status"
install_package
dpkg-deb -e "$deb" "$WORK/control"

for file in usr/bin/jobboard usr/bin/jobdb \
  usr/lib/systemd/user/jobboard.service usr/lib/systemd/user/jobboard.timer \
  etc/xdg/autostart/jobboard.desktop etc/xdg/jobboard/aliases.ini \
  usr/share/man/man1/jobboard.1.gz usr/share/man/man1/jobdb.1.gz \
  usr/share/doc/jobboard/copyright usr/share/doc/jobboard/changelog.gz \
  usr/share/doc/jobboard/README.md usr/share/doc/jobboard/docs/running.md \
  usr/share/doc/jobboard/docs/jobdb.md \
  usr/bin/jobboard-web usr/lib/systemd/user/jobboard-web.service usr/share/doc/jobboard/docs/web.md \
  usr/share/man/man1/jobboard-web.1.gz; do
  [ -f "$ROOT/$file" ] || fail "the package lacks /$file"
done
[ -x "$ROOT/usr/bin/jobboard" ] && [ -x "$ROOT/usr/bin/jobdb" ] || fail "the programs are not executable"

# Configuration files: installing the package again keeps the administrator's
# changes to them, without asking.
conffiles="$ROOT/var/lib/dpkg/info/jobboard.conffiles"
grep -qx /etc/xdg/jobboard/aliases.ini "$conffiles" || fail "aliases.ini is not a conffile"
grep -qx /etc/xdg/autostart/jobboard.desktop "$conffiles" || fail "the autostart entry is not a conffile"
printf '[TarrowData]\nDriver=PARADOX\nPath=/srv/ours\n' >"$ROOT/etc/xdg/jobboard/aliases.ini"
install_package
[ "$(tail -n1 "$ROOT/etc/xdg/jobboard/aliases.ini")" = "Path=/srv/ours" ] ||
  fail "installing again replaced the changed aliases.ini"

control=$(cat "$WORK/control/control")
note "$(grep -E '^(Version|Depends|Recommends):' <<<"$control" | tr '\n' ' ')"
grep -Eq '^Depends:.*libqt6widgets6' <<<"$control" || fail "no dependency on Qt 6 Widgets: $control"
grep -Eq '^Recommends:.*fonts-wine' <<<"$control" || fail "fonts-wine is not recommended"

# The units start the installed board.
grep -qx 'ExecStart=/usr/bin/jobboard' "$ROOT/usr/lib/systemd/user/jobboard.service" || fail "service: $(cat "$ROOT/usr/lib/systemd/user/jobboard.service")"
grep -qx 'OnCalendar=\*-\*-\* 06:00:00' "$ROOT/usr/lib/systemd/user/jobboard.timer" || fail "timer: $(cat "$ROOT/usr/lib/systemd/user/jobboard.timer")"
grep -q '/usr/bin/jobboard' "$ROOT/etc/xdg/autostart/jobboard.desktop" || fail "desktop entry does not start /usr/bin/jobboard"
# The web view's unit starts the installed jobboard-web, and is not enabled.
grep -qx 'ExecStart=/usr/bin/jobboard-web' "$ROOT/usr/lib/systemd/user/jobboard-web.service" || fail "web service: $(cat "$ROOT/usr/lib/systemd/user/jobboard-web.service")"
if find "$ROOT/etc" -name 'jobboard-web.service' | grep -q .; then fail "the web view's unit is enabled: $(find "$ROOT/etc" -name 'jobboard-web.service')"; fi
if grep -rl '@[A-Z_]*@' "$ROOT/usr/lib/systemd" "$ROOT/etc"; then fail "an unfilled template"; fi

# Hardened and stripped: position-independent, read-only relocations bound
# at start, stack protector, no symbol table.
# (readelf's output is read whole first: grep -q would end the pipe early.)
for program in jobboard jobdb jobboard-web; do
  elf="$ROOT/usr/bin/$program"
  header=$(readelf -h "$elf") segments=$(readelf -lW "$elf") dynamic=$(readelf -dW "$elf")
  symbols=$(readelf --dyn-syms -W "$elf") sections=$(readelf -SW "$elf")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not position-independent"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no RELRO segment"
  grep -Eq 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$program is not bound now"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
  if grep -Eq '\.symtab|\.comment' <<<"$sections"; then fail "$program is not stripped"; fi
done
for page in jobboard jobdb jobboard-web; do
  manual=$(zcat "$ROOT/usr/share/man/man1/$page.1.gz")
  [ "$(head -n1 <<<"$manual" | cut -d' ' -f1-3)" = ".TH ${page^^} 1" ] ||
    fail "$page.1 is not a manual page"
  if grep -q '@[A-Z_]*@' <<<"$manual"; then fail "$page.1 holds an unfilled template"; fi
  # The documents a manual page sends its reader to are in the package.
  for doc in $(grep -o '/usr/share/doc/jobboard/[^ ]*' <<<"$manual"); do
    [ -f "$ROOT$doc" ] || fail "$page.1 names $doc, which the package lacks"
  done
done

# The installed jobdb on a demo database.
version=$("$JOBDB" --version)
[ "$version" = "jobdb $(sed -n 's/^Version: //p' <<<"$control")" ] || fail "jobdb --version says '$version'"
make_database
check=$("$JOBDB" check) || fail "jobdb check failed: $check"
note "jobdb check: $(tr '\n' ' ' <<<"$check")"
grep -q "^table	OrderHead.DB	" <<<"$check" || fail "jobdb check did not open the order table"

# The installed board: shown, its first refresh (which puts it on top), its
# size box captioned "Jobboard" as the build's JobBoard's is, and closed by a
# double-click with status 0.
start_screen
start_board
wait_window "Active Jobs" 30 >/dev/null
id=$(wait_on_top 60 "the installed board did not refresh within 60 s")
[ "$(count_windows_titled Jobboard)" -eq 0 ] || fail "the installed board shows an error box"
note "the installed board refreshed"
size_box_then_close "$id"

# The installed user service: back after a crash, not after its own ends.
service_status=0
bash "$HERE/service.sh" "$ROOT" || service_status=$?
case $service_status in
  0) ;;
  77) note "the service test was skipped" ;;
  *) fail "the service test failed ($service_status)" ;;
esac
note "PASS"
