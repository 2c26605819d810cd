#!/bin/sh
# Makes sure the Debian packages the tests build against are present.
# As root with apt-get they are installed; elsewhere the install command is shown.
set -eu
packages="libgtest-dev libvterm-dev pkg-config nlohmann-json3-dev inetutils-telnet putty-tools openbsd-inetd"
missing=""
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
[ -f /usr/include/vterm.h ] || missing="$missing libvterm-dev"
[ -f /usr/include/nlohmann/json.hpp ] || missing="$missing nlohmann-json3-dev"
command -v pkg-config >/dev/null 2>&1 || missing="$missing pkg-config"
# Real telnet clients, for the end-to-end tests that run them.
[ -x /usr/bin/inetutils-telnet ] || missing="$missing inetutils-telnet"
[ -x /usr/bin/plink ] || missing="$missing putty-tools"
# A real inetd, for the test of the shipped inetd line.
[ -x /usr/sbin/inetd ] || missing="$missing openbsd-inetd"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing test packages:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  exit 0
fi
echo "The tests need these Debian packages:$missing" >&2
echo "Install them with: sudo apt-get install $packages" >&2
exit 1
