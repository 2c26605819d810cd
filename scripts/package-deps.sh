#!/bin/sh
# Makes sure the Debian tools the package is built and checked with are
# present: dpkg-shlibdeps (dpkg-dev) for the depends, lintian for the check,
# strace for the run in the service's sandbox.
set -eu
missing=""
command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$missing dpkg-dev"
command -v lintian >/dev/null 2>&1 || missing="$missing lintian"
command -v strace >/dev/null 2>&1 || missing="$missing strace"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  exit 0
fi
echo "The package needs:$missing (sudo apt-get install$missing)" >&2
exit 1
