#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time;
# any finding fails the run. With 0 seconds it only builds them. The seed corpus in tests/fuzz/corpus is read,
# never written: new inputs go to a scratch folder.
set -eu
build=${1:-build-fuzz}
seconds=${2:-60}
if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev libvterm-dev pkg-config
  else
    echo "The fuzzers need clang and its runtime: sudo apt-get install clang libclang-rt-dev" >&2
    exit 1
  fi
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBBSAPPLY_FUZZ=ON
targets=$(cat tests/fuzz/targets)
for target in $targets; do
  cmake --build "$build" -j --target "fuzz_$target"
done
[ "$seconds" -gt 0 ] || exit 0
for target in $targets; do
  scratch=$(mktemp -d)
  echo "fuzz_$target: $seconds s"
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1024 \
    -print_final_stats=1 "$scratch" "tests/fuzz/corpus/$target" 2>"$scratch.log" || {
    tail -40 "$scratch.log"
    rm -rf "$scratch" "$scratch.log"
    exit 1
  }
  grep -E 'stat::number_of_executed_units|Done' "$scratch.log" | tail -2
  rm -rf "$scratch" "$scratch.log"
done
