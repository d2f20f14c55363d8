#!/usr/bin/env bash
# scripts/tsan.sh <TestTarget> [gtest filter]
# Builds the test target (and what it depends on) instrumented with ThreadSanitizer in build-tsan and
# runs it with the filter (all its tests by default); any report fails the run.
# e.g. scripts/tsan.sh PrepTJTests 'PrepTJFrameTest.*'
set -euo pipefail
name=${1:?test target}
filter=${2:-*}
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DKVX_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${TSAN_JOBS:-3}" --target "$name"
# Reports go to stderr and end the run with exit code 66 even when every test passes.
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
"$build/bin/$name" --gtest_filter="$filter"
