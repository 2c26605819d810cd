#!/bin/bash
# The service unit's sandbox tried with a real run, as far as that can be
# without systemd running the unit: one caller on a socket accepted by
# systemd-socket-activate (as Accept=yes hands it over), the program in a
# network namespace of its own (PrivateNetwork=) under the unit's umask,
# its system calls traced and held to the unit's SystemCallFilter= and the
# sockets it opens to RestrictAddressFamilies=AF_UNIX. The machine's system
# log is covered in a mount namespace of the run's own. As root.
#
#   try-service-sandbox.sh BINARY UNIT
set -euo pipefail
binary=$1
unit=$2
fail() { echo "try-service-sandbox: $*" >&2; exit 1; }
for tool in systemd-socket-activate systemd-analyze strace unshare; do
  command -v "$tool" >/dev/null 2>&1 || { echo "try-service-sandbox: no $tool here; not tried"; exit 0; }
done
[ "$(id -u)" = 0 ] || fail "run as root (namespaces and tracing)"

scratch=$(mktemp -d)
activate=""
cleanup() {
  if [ -n "$activate" ]; then
    kill "$activate" 2>/dev/null || true
    wait "$activate" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/applications"

# The groups of system calls, expanded: @system-service less @privileged and @resources.
expand() {
  systemd-analyze syscall-filter "$1" | awk 'NR > 1 && $1 !~ /^#/ && NF' | while read -r name; do
    case "$name" in @*) expand "$name" ;; *) echo "$name" ;; esac
  done
}
expand @system-service | sort -u > "$scratch/allowed"
{ expand @privileged; expand @resources; } | sort -u > "$scratch/denied"
grep -q '^SystemCallFilter=@system-service$' "$unit" || fail "$unit no longer filters to @system-service"
grep -q '^SystemCallFilter=~@privileged @resources$' "$unit" || fail "$unit no longer takes away @privileged @resources"

port=$((20000 + RANDOM % 20000))
(cd "$scratch/applications" && umask 0077 &&
  exec systemd-socket-activate -l "127.0.0.1:$port" --accept --inetd -- \
    unshare --net --mount -- /bin/sh -c '
      [ -e /dev/log ] && mount --bind /dev/null /dev/log
      exec strace -f -qq -o "$0" "$1" --minutes 60' "$scratch/trace" "$binary") 2>"$scratch/activate.log" &
activate=$!
for _ in $(seq 50); do
  grep -q "Listening on" "$scratch/activate.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "Listening on" "$scratch/activate.log" || fail "systemd-socket-activate did not listen: $(cat "$scratch/activate.log")"

# Eighteen answers and a key for the sign-off, as a raw client sends them.
answers='abc\rgrp\ry\r5\rJo Tester\r555-0100\rref one\rref two\rref three\rnone\rVX\r'
answers="$answers"'modem\r1200\r100\ryes\rno\rthanks\rnothing\r'
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf "$answers" >&3
sleep 1
printf 'x' >&3
timeout 10 cat <&3 >"$scratch/caller.out" || true
exec 3<&-

app="$scratch/applications/ABC.APP"
for _ in $(seq 50); do [ -s "$app" ] && break; sleep 0.1; done
[ "$(grep -c . "$app" 2>/dev/null)" = 18 ] || fail "the run in the sandbox left no whole application"
mode=$(stat -c %a "$app")
[ "$mode" = 600 ] || fail "ABC.APP is $mode under the unit's umask, not 600"

awk '{ sub(/^[0-9]+ +/, ""); if (match($0, /^[a-z_0-9]+\(/)) print substr($0, 1, RLENGTH - 1) }' "$scratch/trace" |
  sort -u > "$scratch/used"
# The first calls are the tracer's own start of the program.
grep -v '^execve$' "$scratch/used" > "$scratch/used.run" || true
outside=$(comm -23 "$scratch/used.run" "$scratch/allowed")
forbidden=$(comm -12 "$scratch/used.run" "$scratch/denied")
[ -z "$outside" ] || fail "system calls outside @system-service: $outside"
[ -z "$forbidden" ] || fail "system calls of @privileged or @resources: $forbidden"
if grep -E '^[0-9]+ +socket\(' "$scratch/trace" | grep -v 'AF_UNIX' >/dev/null; then
  fail "a socket of another family than AF_UNIX: $(grep -E '^[0-9]+ +socket\(' "$scratch/trace" | grep -v AF_UNIX)"
fi
echo "try-service-sandbox: a whole run in the sandbox used $(wc -l < "$scratch/used.run") system calls, all within the unit's filter: $(tr "\n" " " < "$scratch/used.run")"
