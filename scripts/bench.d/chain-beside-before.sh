#!/usr/bin/env bash
# The fixed part of a 1x package (ChainBench's chain CPU beyond the plain read of the model) of this
# build beside the build before the cut, their ChainBench programs taking turns in one run, so both
# meet the same machine and the same load: ChainBench's own goal row holds its figures against the
# "before" figures in its source, measured on another machine, which read lower on a faster one.
# The before build is CHAIN_BEFORE_BUILD when set (a build folder of the commit the goal is held
# against, its ChainBench from the same bench/ChainBench.cpp as this build's); else the script makes it
# once from this clone's history: CHAIN_BEFORE_COMMIT (default 5969ddbd, the tree before the starts
# were cut) with this tree's bench/ChainBench.cpp and the links of its target, in
# BUILD_DIR/chain-before-<commit>, later runs
# reusing it (JOBS, default the processors, build it). TURNS (default 3) turns, each a ChainBench run
# of both builds with --rounds ROUNDS (default 3) of every kind of KINDS (default tj,az,gj,revit); the
# goal row of a kind holds the median of this build's medians against half the before build's.
# Usage: chain-beside-before.sh [BUILD_DIR] (default build).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${CHAIN_BEFORE_BUILD:-}" ]; then
  commit=$(git -C "$root" rev-parse --short=8 "${CHAIN_BEFORE_COMMIT:-5969ddbd}^{commit}" 2>/dev/null) ||
    { echo "no commit ${CHAIN_BEFORE_COMMIT:-5969ddbd} in this clone's history: set CHAIN_BEFORE_BUILD"; exit 1; }
  CHAIN_BEFORE_BUILD=$build/chain-before-$commit/build
  if [ ! -x "$CHAIN_BEFORE_BUILD/bin/ChainBench" ]; then
    src=$build/chain-before-$commit/src
    echo "building $commit's ChainBench with this tree's bench source in $build/chain-before-$commit (once)"
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$root" archive "$commit" | tar -x -C "$src"
    cp "$root/pipeline/conductorhost/bench/ChainBench.cpp" "$src/pipeline/conductorhost/bench/"
    # The bench's source goes with the libraries its target links (this tree's line).
    links=$(grep '^kvx_benchmark(ChainBench ' "$root/pipeline/conductorhost/CMakeLists.txt")
    sed -i "s|^kvx_benchmark(ChainBench .*|$links|" "$src/pipeline/conductorhost/CMakeLists.txt"
    log=$build/chain-before-$commit/build.log
    { cmake -S "$src" -B "$CHAIN_BEFORE_BUILD" -G Ninja &&
      cmake --build "$CHAIN_BEFORE_BUILD" -j "${JOBS:-$(nproc)}" --target ChainBench; } >"$log" 2>&1 ||
      { tail -20 "$log"; echo "the build of $commit failed (the whole log: $log)"; exit 1; }
  fi
fi
before=$(cd "$CHAIN_BEFORE_BUILD" && pwd)
for b in "$build" "$before"; do
  [ -x "$b/bin/ChainBench" ] || { echo "missing $b/bin/ChainBench (cmake --build $b --target ChainBench)"; exit 1; }
done
turns=${TURNS:-3} rounds=${ROUNDS:-3} kinds=${KINDS:-tj,az,gj,revit}
rows=$(mktemp)
# Both builds' chains run with a runtime folder of the script's own, removed at its end: the build
# before leaves a drawing export's event and block files there (mapping-*, event-*; its holders
# ending at once each saw the other's lock), which would otherwise stay in the user's.
runtime=$(mktemp -d)
trap 'rm -f "$rows"; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
# One ChainBench run: "<side> <kind> <median s>" for each kind's fixed part.
run() {
  local side=$1 dir=$2
  "$dir/bin/ChainBench" --scale 1 --rounds "$rounds" --kind "$kinds" |
    awk -F'\t' -v side="$side" '/^@goal\tfixed part/ { kind = $2; sub(/.*, /, "", kind); split($3, v, " "); print side, kind, v[1] }'
}
for ((turn = 1; turn <= turns; ++turn)); do
  run before "$before" | tee -a "$rows"
  run ours "$build" | tee -a "$rows"
  echo "turn $turn, load $(cut -d' ' -f1-3 /proc/loadavg)"
done
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for kind in ${kinds//,/ }; do
  ours=$(awk -v k="$kind" '$1 == "ours" && $2 == k { print $3 }' "$rows" | median)
  was=$(awk -v k="$kind" '$1 == "before" && $2 == k { print $3 }' "$rows" | median)
  [ -n "$ours" ] && [ -n "$was" ] || { echo "no fixed part of $kind from both builds"; continue; }
  awk -v k="$kind" -v o="$ours" -v b="$was" 'BEGIN {
    printf "@goal\tfixed part of a 1x package beside the build before, %s\t%.4g s\t%.4g s\t%.2f\t<= half of before\t%s\n",
      k, o, b, o / b, (o <= 0.5 * b ? "met" : "not met") }'
done
