#!/bin/sh
# Makes sure the Debian packages the tests build against are present.
# As root with apt-get they are installed; elsewhere the install command is shown.
set -eu
packages="libgtest-dev libvterm-dev pkg-config nlohmann-json3-dev inetutils-telnet putty-tools openbsd-inetd openssh-server openssh-client msmtp chromium websockify nginx openssl libtelnet-utils tintin++"
missing=""
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
[ -f /usr/include/vterm.h ] || missing="$missing libvterm-dev"
[ -f /usr/include/nlohmann/json.hpp ] || missing="$missing nlohmann-json3-dev"
command -v pkg-config >/dev/null 2>&1 || missing="$missing pkg-config"
# Real telnet clients, for the end-to-end tests that run them.
[ -x /usr/bin/inetutils-telnet ] || missing="$missing inetutils-telnet"
[ -x /usr/bin/plink ] || missing="$missing putty-tools"
# Clients that send whole lines or read by screen reader: libtelnet's
# telnet-client and TinTin++.
[ -x /usr/bin/telnet-client ] || missing="$missing libtelnet-utils"
[ -x /usr/games/tt++ ] || missing="$missing tintin++"
# A real inetd, for the test of the shipped inetd line.
[ -x /usr/sbin/inetd ] || missing="$missing openbsd-inetd"
# A real OpenSSH server and client, for the test of the shipped sshd setup.
[ -x /usr/sbin/sshd ] || missing="$missing openssh-server"
[ -x /usr/bin/ssh ] || missing="$missing openssh-client"
# A real mail transport's sendmail interface, for the test of --notify.
[ -x /usr/bin/msmtp ] || missing="$missing msmtp"
# A real browser and WebSocket proxy, for the test of the callers' web page.
[ -x /usr/bin/chromium ] || missing="$missing chromium"
[ -x /usr/bin/websockify ] || missing="$missing websockify"
# Debian's nginx and a certificate of the test's own, for the test of the
# shipped site file in front of the web page.
[ -x /usr/sbin/nginx ] || missing="$missing nginx"
[ -x /usr/bin/openssl ] || missing="$missing openssl"
# The browser's driver, playwright-core at the version tests/web pins (it
# downloads no browser: the test gives it Debian's chromium).
web_driver() {
  [ -f tests/web/node_modules/playwright-core/package.json ] && return 0
  if command -v npm >/dev/null 2>&1; then
    (cd tests/web && npm ci --no-audit --no-fund --silent) || echo "npm ci in tests/web failed: the web page's test will say so" >&2
  else
    echo "The web page's test needs Node.js and npm for playwright-core (tests/web)" >&2
  fi
}
cd "$(dirname "$0")/.."
if [ -z "$missing" ]; then
  web_driver
  exit 0
fi
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing test packages:$missing"
  apt-get update -qq
  # The tests start their own servers on ports of their own: installing
  # one starts none of the machine's (Debian's policy-rc.d), unless the
  # machine already says otherwise.
  guard=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    guard=/usr/sbin/policy-rc.d
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing || status=$?
  [ -n "$guard" ] && rm -f "$guard"
  web_driver
  exit $status
fi
echo "The tests need these Debian packages:$missing" >&2
echo "Install them with: sudo apt-get install $packages" >&2
exit 1
