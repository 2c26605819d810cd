#!/bin/sh
# The suite again as it runs on a sysop's machine: a branded board file
# (another short name, board name, number and banner) installed at
# /etc/bbsapply/board.conf. The file is put there in a private mount
# namespace (an overlay on /etc), so the machine's own /etc is untouched;
# every test names the board it shows, so every test passes all the same.
# As root only: elsewhere it says why it cannot run, and fails.
#
#   scripts/test-branded.sh BUILD_FOLDER [COMMAND...]   (the default command: ctest)
set -eu
build=$(cd "${1:?the build folder}" && pwd)
shift
[ "$#" -gt 0 ] || set -- ctest --output-on-failure --timeout 600 -j "$(nproc 2>/dev/null || echo 2)"
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null 2>&1; then
  echo "test-branded: needs root and unshare for a private /etc" >&2
  exit 1
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/upper/bbsapply" "$scratch/work"
# Every text a sysop brands, changed within its rules.
sed -e 's/^short_name = .*/short_name = Nightfall/' \
    -e 's/^name = .*/name = The Lantern Room/' \
    -e 's/^dial_number = .*/dial_number = 555-0199/' \
    -e 's/^sign_off_name_line = .*/sign_off_name_line = "   Ember Kai "/' \
    -e 's/^banner.1.text = .*/banner.1.text = "  ## branded banner row one ##"/' \
    -e 's/^banner.1.foreground = .*/banner.1.foreground = "  FFFFFFFFFFFFFFFFFFFFFFFFFFFF"/' \
    "$source_dir/src/board/board.conf" >"$scratch/upper/bbsapply/board.conf"
# The branded file must itself be sound, or the check proves nothing.
"$build/bbsapply" --check-board "$scratch/upper/bbsapply/board.conf"
export BRANDED_UPPER="$scratch/upper" BRANDED_WORK="$scratch/work" BRANDED_BUILD="$build"
unshare --mount --propagation private sh -c '
  mount -t overlay overlay -o "lowerdir=/etc,upperdir=$BRANDED_UPPER,workdir=$BRANDED_WORK" /etc
  # A run without --board would show the branded board now.
  "$BRANDED_BUILD/bbsapply" --check-board /etc/bbsapply/board.conf
  cd "$BRANDED_BUILD" && "$@"' sh "$@"
