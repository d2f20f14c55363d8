#!/usr/bin/env bash
# scripts/fuzz.sh <FuzzerName> [seconds]
# Builds the libFuzzer target with clang in build-fuzz (ASan + UBSan) and runs it for the given time
# (60 s by default) on its seed corpus; finds it under any fuzz/corpus-<FuzzerName> folder.
set -euo pipefail
name=${1:?fuzzer name}
secs=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DKVX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target "$name"
seed=$(find "$top" -path "$top/build*" -prune -o -type d -name "corpus-$name" -print | head -n 1)
work="$build/corpus/$name"
mkdir -p "$work"
[ -n "$seed" ] && cp -n "$seed"/* "$work"/ 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=1
"$build/bin/$name" -max_total_time="$secs" -print_final_stats=1 "$work"
