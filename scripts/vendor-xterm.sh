#!/bin/sh
# xterm.js for the callers' web page, at pinned versions from the npm
# registry: each package's tarball is checked against the integrity pinned
# here before its files are copied into web/vendor/xterm, and the SHA-256
# of every copied file is written to web/vendor/SHA256SUMS, which the
# package build checks (a Debian package is built without network, from
# these files). Run it only to change a version, then commit what it wrote.
set -eu
cd "$(dirname "$0")/.."
xterm_version=5.5.0
xterm_integrity=sha512-hqJHYaQb5OptNunnyAnkHyM8aCjZ1MEIDTQu1iIbbTD/xops91NB5yq1ZK/dC2JDbVWtF23zUtl9JE2NqwT87A==
fit_version=0.10.0
fit_integrity=sha512-UFYkDm4HUahf2lnEyHvio51TNGiLK66mqP2JoATy7hRZeXaGMRDr00JiSF7m63vR5WKATF605yEggJKsw0JpMQ==

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fetch() {  # package version integrity
  (cd "$scratch" && npm pack --silent "$1@$2" >/dev/null)
  tarball=$(ls "$scratch"/*.tgz | grep -F "$(echo "$1" | sed 's|^@||; s|/|-|')-$2.tgz")
  got="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  [ "$got" = "$3" ] || { echo "vendor-xterm: $1@$2 is not the pinned tarball ($got)" >&2; exit 1; }
  mkdir -p "$scratch/$1"
  tar xzf "$tarball" -C "$scratch/$1"
}
fetch @xterm/xterm "$xterm_version" "$xterm_integrity"
fetch @xterm/addon-fit "$fit_version" "$fit_integrity"

out=web/vendor/xterm
mkdir -p "$out"
cp "$scratch/@xterm/xterm/package/lib/xterm.js" "$scratch/@xterm/xterm/package/css/xterm.css" "$out/"
cp "$scratch/@xterm/xterm/package/LICENSE" "$out/LICENSE"
cp "$scratch/@xterm/addon-fit/package/lib/addon-fit.js" "$out/"
cp "$scratch/@xterm/addon-fit/package/LICENSE" "$out/LICENSE.addon-fit"
(cd web/vendor && sha256sum xterm/* > SHA256SUMS)
echo "vendor-xterm: @xterm/xterm $xterm_version and @xterm/addon-fit $fit_version in $out"
