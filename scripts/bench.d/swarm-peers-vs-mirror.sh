#!/usr/bin/env bash
# Downloads one file twice in the same run, with the same block size, each timed by the engine's
# node from its start to the checked finish (every block and the whole file checked by MD5):
#   (a) from PlatformServer's mirror;
#   (b) from two seeding engines on loopback with no mirror (one public address, each engine with
#       a local address of its own: the same-network path).
# Prints both throughputs and their ratio; min and median of RUNS rounds (default 3).
# Usage: swarm-peers-vs-mirror.sh [BUILD_DIR] (default build); SIZE_MIB (default 256) sets the size.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
size_mib=${SIZE_MIB:-256}
runs=${RUNS:-3}
block=$((4 << 20))
for p in PlatformServer SwarmPeerNode; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p (build first)"; exit 1; }
done

work=$(mktemp -d /tmp/swarm-peers-bench-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/store"

"$bin/PlatformServer" --port 0 --p2p-port 0 --store "$work/store" --db "$work/server.db" > "$work/server.log" 2>&1 &
pids+=($!)
port= udp=
for _ in $(seq 1 200); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  udp=$(sed -n 's/.*peer exchange on udp \(127\.0\.0\.1:[0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && [ -n "$udp" ] && break
  sleep 0.05
done
[ -n "$udp" ] || { cat "$work/server.log"; echo "PlatformServer did not start"; exit 1; }

file=$work/store/file.bin
head -c $((size_mib << 20)) /dev/urandom > "$file"
md5=$(md5sum "$file" | cut -d' ' -f1)

# Waits for a line of a node's status file that starts with $2 (bounded).
wait_line() {
  for _ in $(seq 1 3000); do
    line=$(grep -m1 "^$2" "$1" 2>/dev/null || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.1
  done
  echo "no '$2' in $1" >&2; return 1
}
# One download by a node at 127.0.0.$1 with the extra options (its sources); prints its milliseconds.
download() {
  local n=$1; shift
  local dir=$work/down$n.$RANDOM
  mkdir -p "$dir"
  "$bin/SwarmPeerNode" --share "$dir/share" --local "127.0.0.$n" --status "$dir/status" \
      --download "$dir/table" --table-from "$file" --block-size $block --task down --out "$dir/out" "$@" > /dev/null 2>&1 &
  local pid=$!
  local done
  done=$(wait_line "$dir/status" "done")
  [ "$done" = "done 0 $md5" ] || { echo "download failed: $done" >&2; exit 1; }
  wait_line "$dir/status" "elapsed" | cut -d' ' -f2
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
}

for n in 2 3; do
  mkdir -p "$work/seed$n"
  "$bin/SwarmPeerNode" --share "$work/seed$n" --server "$udp" --local "127.0.0.$n" --status "$work/seed$n.status" \
      --seed "$file" --seed-id seed$n --block-size $block > /dev/null 2>&1 &
  pids+=($!)
done
for n in 2 3; do wait_line "$work/seed$n.status" "ready" > /dev/null; done

min_median() { sort -g | awk '{v[NR]=$1} END{m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; print v[1], m}'; }
: > "$work/mirror.t"; : > "$work/peers.t"
# Rounds alternate the two, so a busy machine disturbs them alike.
for _ in $(seq 1 "$runs"); do
  download 4 --mirror "http://127.0.0.1:$port/files/file.bin" >> "$work/mirror.t"
  download 5 --server "$udp" >> "$work/peers.t"
done
read -r a_min a_med < <(min_median < "$work/mirror.t")
read -r b_min b_med < <(min_median < "$work/peers.t")
awk -v mib="$size_mib" -v amin="$a_min" -v amed="$a_med" -v bmin="$b_min" -v bmed="$b_med" -v runs="$runs" 'BEGIN {
  printf "swarm peers vs mirror, %d MiB, 4 MiB blocks, %d rounds; ms min / median\n", mib, runs;
  printf "  (a) mirror:          %7d / %7d  %8.1f MiB/s\n", amin, amed, mib * 1000 / amin;
  printf "  (b) two seeders:     %7d / %7d  %8.1f MiB/s\n", bmin, bmed, mib * 1000 / bmin;
  printf "  peers/mirror throughput: %.2f (min)  %.2f (median)\n", amin / bmin, amed / bmed;
}'
