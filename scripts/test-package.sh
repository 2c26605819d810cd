#!/bin/sh
# The Debian package end to end, as root: lintian reports no error or
# warning, it installs with dpkg, the installed program says its version,
# finds its board file sound and takes a piped run, the units set their
# limits and pass systemd-analyze (verify, and an exposure of 0.4 or lower
# for the form's unit, 2.5 for the notifier's)
# where that is available, a run in the service's sandbox keeps within it,
# and removing it leaves nothing of
# it behind but the sysop's board file, which purging takes too.
set -eu
deb=$1
fail() { echo "test-package: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root (it installs and removes the package)"
if dpkg -s bbsapply >/dev/null 2>&1; then
  fail "bbsapply is installed on this machine already; not touching it"
fi
if ! command -v lintian >/dev/null 2>&1; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian
fi
lintian --fail-on error,warning "$deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; dpkg -P bbsapply >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb"
files=$(dpkg -L bbsapply)
version=$(/usr/bin/bbsapply --version)
expected="bbsapply $(dpkg-deb -f "$deb" Version)"
[ "$version" = "$expected" ] || fail "--version says '$version', not '$expected'"
# The manual page names the same version, the changelog's.
zcat /usr/share/man/man1/bbsapply.1.gz | head -1 | grep -q "\"$expected\"" || fail "the manual page names another version"
zcat /usr/share/doc/bbsapply/changelog.gz | head -1 | grep -q "^bbsapply ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog's newest entry is not the package's version"

# Eighteen answers and a key for the sign-off, piped in.
answers='abc\rgrp\ry\r5\rJo Tester\r555-0100\rref one\rref two\rref three\rnone\rVX\r'
answers="$answers"'modem\r1200\r100\ryes\rno\rthanks\rnothing\rx'
(cd "$scratch" && printf "$answers" | timeout 20 /usr/bin/bbsapply >/dev/null)
grep -q '^Handle: abc' "$scratch/ABC.APP" || fail "the piped run left no application"
[ "$(grep -c . "$scratch/ABC.APP")" = 18 ] || fail "the application does not hold 18 lines"

units=/usr/lib/systemd/system
# The limits a sysop keeps: callers overall and per source, and what one
# caller's run may take.
# and no trigger limit a burst could fail the socket by.
for setting in MaxConnections= MaxConnectionsPerSource= TriggerLimitIntervalSec=0; do
  grep -q "^$setting" "$units/bbsapply.socket" || fail "bbsapply.socket sets no $setting"
done
# Every caller's run together in a slice with totals.
grep -q "^Slice=bbsapply.slice" "$units/bbsapply@.service" || fail "bbsapply@.service is in no slice of its own"
for setting in CPUQuota= MemoryMax= TasksMax=; do
  grep -q "^$setting" "$units/bbsapply.slice" || fail "bbsapply.slice sets no $setting"
done
# The callers' web page, written out from the installed files.
for file in index.html bbsapply-web.js bbsapply-telnet.js vendor/xterm/xterm.js vendor/xterm/addon-fit.js vendor/xterm/xterm.css; do
  [ -f "/usr/share/bbsapply/web/$file" ] || fail "the web page's $file is not installed"
done
/usr/bin/bbsapply --web-page "$scratch/web"
grep -q "<title>VX</title>" "$scratch/web/index.html" || fail "--web-page wrote no page titled with the short name"
for unit in bbsapply-notify.service bbsapply-notify.path bbsapply-notify.timer bbsapply-notify.slice \
  bbsapply-purge.service bbsapply-purge.timer bbsapply-web.socket \
  bbsapply-web@.service bbsapply-webproxy.service bbsapply-plain.socket bbsapply-plain@.service; do
  [ -f "$units/$unit" ] || fail "$unit is not installed"
done
# One settings file, a conffile, read by every unit that needs the folder;
# the generator has the units follow a folder it moves, and leaves them
# alone for the package's own.
[ -f /etc/default/bbsapply ] || fail "/etc/default/bbsapply is not installed"
grep -qx "/etc/default/bbsapply" /var/lib/dpkg/info/bbsapply.conffiles || fail "/etc/default/bbsapply is no conffile"
for unit in bbsapply@.service bbsapply-web@.service bbsapply-plain@.service bbsapply-notify.service bbsapply-purge.service; do
  grep -q "^EnvironmentFile=-/etc/default/bbsapply$" "$units/$unit" || fail "$unit does not read /etc/default/bbsapply"
  grep -q '^ExecStart=.*${BBSAPPLY_FOLDER}' "$units/$unit" || fail "$unit does not take its folder from the settings"
done
if grep -q '^ExecStart=.*/var/lib/bbsapply' "$units/bbsapply-notify.service" "$units/bbsapply-purge.service"; then
  fail "the sysop's units name the folder outside the settings"
fi
generator=/usr/lib/systemd/system-generators/bbsapply-generator
[ -x "$generator" ] || fail "the generator is not installed"
mkdir "$scratch/generated" "$scratch/moved"
printf 'BBSAPPLY_FOLDER=/var/lib/bbsapply\n' > "$scratch/settings"
BBSAPPLY_SETTINGS="$scratch/settings" "$generator" "$scratch/generated"
[ -z "$(ls -A "$scratch/generated")" ] || fail "the generator wrote drop-ins for the package's own folder"
printf 'BBSAPPLY_FOLDER=/srv/bbs/applications\n' > "$scratch/settings"
BBSAPPLY_SETTINGS="$scratch/settings" "$generator" "$scratch/moved"
grep -qx "PathChanged=/srv/bbs/applications" "$scratch/moved/bbsapply-notify.path.d/bbsapply-folder.conf" ||
  fail "the path unit does not follow a moved folder"
grep -qx "ReadWritePaths=/srv/bbs/applications" "$scratch/moved/bbsapply-purge.service.d/bbsapply-folder.conf" ||
  fail "the purge cannot write a moved folder"
grep -q "^OnUnitInactiveSec=" "$units/bbsapply-notify.timer" || fail "bbsapply-notify.timer retries nothing"
# The web side: websockify on the loopback only, with a CPU quota, and
# the site file for nginx in front of it.
grep -q "^ExecStart=.* --plain$" "$units/bbsapply-plain@.service" || fail "bbsapply-plain@.service does not give the plain form"
grep -q "^ExecStart=.* 127\.0\.0\.1:[0-9]* 127\.0\.0\.1:" "$units/bbsapply-webproxy.service" ||
  fail "bbsapply-webproxy.service listens beyond the loopback"
grep -q "^CPUQuota=" "$units/bbsapply-webproxy.service" || fail "bbsapply-webproxy.service sets no CPUQuota="
[ -f /usr/share/bbsapply/nginx/bbsapply.conf ] || fail "the site file for nginx is not installed"
# The SSH account's login shell, an example kept out of /etc/shells.
[ -f /usr/share/doc/bbsapply/examples/apply-shell ] || fail "the SSH account's login shell is not installed"
grep -q apply-shell /etc/shells 2>/dev/null && fail "installing added the SSH account's shell to /etc/shells"
# The notifier runs as no root, with no capability.
grep -q "^DynamicUser=yes" "$units/bbsapply-notify.service" || fail "bbsapply-notify.service runs as root"
for setting in RuntimeMaxSec= MemoryMax= TasksMax= CPUQuota=; do
  grep -q "^$setting" "$units/bbsapply@.service" || fail "bbsapply@.service sets no $setting"
done
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify "$units/bbsapply.socket" "$units/bbsapply@.service" "$units/bbsapply.slice" \
    "$units/bbsapply-notify.service" "$units/bbsapply-notify.path" "$units/bbsapply-notify.timer" \
    "$units/bbsapply-purge.service" "$units/bbsapply-purge.timer" "$units/bbsapply-web.socket" \
    "$units/bbsapply-web@.service" "$units/bbsapply-webproxy.service" "$units/bbsapply-plain.socket" \
    "$units/bbsapply-plain@.service"
  # The web callers' form keeps the same sandbox.
  systemd-analyze security --offline=true --threshold=4 "$units/bbsapply-web@.service" | tail -1
  # The notifier's, 2.5 or lower.
  systemd-analyze security --offline=true --threshold=25 "$units/bbsapply-notify.service" | tail -1
  systemd-analyze security --offline=true --threshold=25 "$units/bbsapply-purge.service" | tail -1
  # The form's unit keeps an exposure of 0.4 or lower.
  systemd-analyze security --offline=true --threshold=4 "$units/bbsapply@.service" | tail -1
else
  echo "test-package: no systemd-analyze here; the units are not verified"
fi
scripts/try-service-sandbox.sh /usr/bin/bbsapply "$units/bbsapply@.service"
/usr/bin/bbsapply --check-board /etc/bbsapply/board.conf
man -w bbsapply >/dev/null 2>&1 || [ -f /usr/share/man/man1/bbsapply.1.gz ] || fail "no manual page"

# Removing keeps the sysop's board file and settings (conffiles); purging
# takes them too.
dpkg -r bbsapply
for file in $files; do
  [ -d "$file" ] && continue
  [ "$file" = /etc/bbsapply/board.conf ] || [ "$file" = /etc/default/bbsapply ] && continue
  [ -e "$file" ] && fail "$file is left after removal"
done
[ -f /etc/bbsapply/board.conf ] || fail "removal took the sysop's board file"
[ -f /etc/default/bbsapply ] || fail "removal took the sysop's settings"
dpkg -P bbsapply
[ -e /etc/bbsapply/board.conf ] && fail "purging left the board file"
[ -e /etc/default/bbsapply ] && fail "purging left the settings file"
echo "test-package: $deb installs, runs and removes cleanly"
