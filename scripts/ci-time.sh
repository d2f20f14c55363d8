#!/usr/bin/env bash
# What a cold CI run costs: `make test` on two cores with an empty compiler cache and a fresh build
# folder, the build and the tests timed apart.
#
#   scripts/ci-time.sh [CORES]     CORES: the cores to pin to (taskset list, default 0,1); JOBS=2
#
# It also lists every test that ran over 60 s without the label `large` and then exits 1: on two cold
# cores no ordinary test may take that long.
#
# Like CI it works on a fresh clone of the checked-out commit (in its temporary folder): what goes on in
# this working tree meanwhile (edits, merges, folders moved) never meets a build and test run that
# takes half an hour, and uncommitted changes are not part of it.
#
# A failed run (the build, a test, a test over 60 s, or a test that needed its second try) leaves its logs (build.log, test.log with the failing tests' output, ctest's
# LastTest.log with every test's) in a folder of their own, kvx-ci-time-failed.* beside the temporary
# folder, and says where: the temporary folder itself goes.
#
# KEEP=1 keeps the temporary folder (its build/.ninja_log feeds scripts/ninja-times.py). Other work
# on the same cores makes the wall-clock figures larger, never smaller; the build's CPU time, also
# printed, is the steadier figure on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kvx-ci-time.XXXXXX")
if [ "${KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$tmp"' EXIT
fi
kept=""
keep_failure() {
  [ -n "$kept" ] || kept=$(mktemp -d "${TMPDIR:-/tmp}/kvx-ci-time-failed.XXXXXX")
  cp "$tmp/build.log" "$kept/" 2>/dev/null || true
  cp "$tmp/test.log" "$kept/" 2>/dev/null || true
  cp "$tmp"/build/Testing/Temporary/LastTest*.log "$kept/" 2>/dev/null || true
  echo "the failed run's logs are kept in $kept"
}
git clone -q --shared . "$tmp/src"
cd "$tmp/src"
export CCACHE_DIR="$tmp/ccache"
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
unset CCACHE_DISABLE
jobs=${JOBS:-2}

make deps >/dev/null
t0=$(date +%s)
if ! /usr/bin/time -o "$tmp/build.cpu" -f '%U %S' \
  taskset -c "$cores" make build BUILD="$tmp/build" JOBS="$jobs" >"$tmp/build.log" 2>&1; then
  tail -40 "$tmp/build.log"
  keep_failure
  exit 1
fi
t1=$(date +%s)
if ! taskset -c "$cores" make test BUILD="$tmp/build" JOBS="$jobs" >"$tmp/test.log" 2>&1; then
  tail -60 "$tmp/test.log"
  keep_failure
  exit 1
fi
t2=$(date +%s)

grep -E 'tests passed|tests failed' "$tmp/test.log" || true
# A test that failed its first try and passed the second (make test tries twice) is named, and its text kept.
retried=$(grep -E '^[0-9 /]*Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$tmp/test.log" |
  sed -E 's/^.*Test +#[0-9]+: ([^ ]+).*$/\1/' | sort -u || true)
if [ -n "$retried" ]; then
  echo "tests that failed a try:"
  echo "$retried"
  keep_failure
fi
awk -v b=$((t1 - t0)) -v t=$((t2 - t1)) -v c="$cores" 'BEGIN {
  printf "cold make test on cores %s: build %.1f min, tests %.1f min, total %.1f min\n", c, b / 60, t / 60, (b + t) / 60 }'
# CPU time is what a busy machine inflates least: on two idle cores the build takes about half of it.
awk -v n="$jobs" '{ printf "build CPU time %.1f min (about %.1f min on %d idle cores)\n", ($1 + $2) / 60, ($1 + $2) / 60 / n, n }' "$tmp/build.cpu"

# ctest's lines read "  12/345 Test  #67: Name ....   Passed   61.02 sec".
(cd "$tmp/build" && ctest -N -L large) | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort >"$tmp/large.txt"
awk '/ Test +#[0-9]+: / && / sec$/ {
       name = $0; sub(/^.*Test +#[0-9]+: /, "", name); sub(/ .*$/, "", name)
       if ($(NF - 1) + 0 > 60) printf "%s %s\n", name, $(NF - 1) }' "$tmp/test.log" | LC_ALL=C sort >"$tmp/slow.txt"
slow=$(LC_ALL=C join -v 1 "$tmp/slow.txt" "$tmp/large.txt" || true)
[ "${KEEP:-0}" != 1 ] || echo "kept $tmp"
if [ -n "$slow" ]; then
  echo "tests over 60 s without the label large:"
  echo "$slow"
  keep_failure
  exit 1
fi
echo "no test over 60 s without the label large"
