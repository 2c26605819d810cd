#!/bin/sh
# The sources' house format (.clang-format) and the bug and performance
# checks of clang-tidy (.clang-tidy), over src/. Needs a build folder with
# compile_commands.json; installs clang-format and clang-tidy where it can.
set -eu
build=${1:-build}
if ! command -v clang-format >/dev/null 2>&1 || ! command -v clang-tidy >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-format clang-tidy
  else
    echo "make lint needs clang-format and clang-tidy: sudo apt-get install clang-format clang-tidy" >&2
    exit 1
  fi
fi
sources=$(git ls-files 'src/*.cpp' 'src/*.hpp')
echo "clang-format: $(echo "$sources" | wc -w) files"
clang-format --dry-run --Werror $sources
echo "clang-tidy: $(git ls-files 'src/*.cpp' | wc -l) files"
git ls-files 'src/*.cpp' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-sign-conversion
