#!/usr/bin/env bash
# Runs every benchmark program of the program folder (programs named *Bench) and the benchmark
# scripts under scripts/bench.d/, printing their figures, then one table of the goals they answer
# to (the "@goal" lines the benchmarks print: figure, ours, peer, ratio, goal, met). Each benchmark's
# heading holds the machine's load as it starts, so a figure quoted elsewhere can give the load it ran at.
set -uo pipefail
build=${1:-build}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
# Each benchmark's output as it comes, its goal lines kept for the table.
run() {
  local name=$1
  shift
  echo "== $name (load $(cut -d' ' -f1-3 /proc/loadavg))"
  "$@" 2>&1 | while IFS= read -r line; do
    case $line in
      @goal*) printf '%s\t%s\n' "$name" "${line#@goal	}" >> "$rows" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
  [ "${PIPESTATUS[0]}" -eq 0 ] || echo "benchmark $name failed"
}
for b in "$build"/bin/*Bench; do
  [ -x "$b" ] || continue
  run "$(basename "$b")" "$b"
done
if [ -d scripts/bench.d ]; then
  for s in scripts/bench.d/*.sh; do
    [ -x "$s" ] || continue
    run "$(basename "$s")" "$s" "$build"
  done
fi
echo
echo "== goals (load $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
{
  printf 'benchmark\tfigure\tours\tpeer\tratio\tgoal\tmet\n'
  cat "$rows"
} | column -t -s $'\t'
