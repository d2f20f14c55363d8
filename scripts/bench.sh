#!/usr/bin/env bash
# Runs every benchmark program of the program folder (programs named *Bench) and the benchmark
# scripts under scripts/bench.d/, printing their figures.
set -uo pipefail
build=${1:-build}
for b in "$build"/bin/*Bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || echo "benchmark $(basename "$b") failed"
done
if [ -d scripts/bench.d ]; then
  for s in scripts/bench.d/*.sh; do
    [ -x "$s" ] || continue
    echo "== $(basename "$s")"
    "$s" "$build" || echo "benchmark script $(basename "$s") failed"
  done
fi
