#!/bin/sh
# Makes sure ncurses, the benchmark's peer, and libvterm, its terminal, are
# there to build against.
# As root with apt-get it is installed; elsewhere the install command is shown.
set -eu
[ -f /usr/include/ncurses.h ] && [ -f /usr/include/vterm.h ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libncurses-dev libvterm-dev pkg-config
  exit 0
fi
echo "The benchmark needs ncurses and libvterm: sudo apt-get install libncurses-dev libvterm-dev" >&2
exit 1
