#!/usr/bin/env bash
# Downloads one file over loopback from PlatformServer with curl and with the download engine (two
# mirrors, every block and the whole file checked by MD5), at 64 MiB and 512 MiB, and prints for
# each the engine against curl and against one MD5 pass over the file from the page cache (the
# whole-file digest is one sequential pass, so that pass bounds the engine): min and median of
# several rounds, and the ratios. Usage: swarm-vs-curl.sh [BUILD_DIR] (default build).
# SIZES_MIB (default "64 512") and RUNS (default 5) override the sizes and the rounds.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
sizes=${SIZES_MIB:-64 512}
runs=${RUNS:-5}
for p in PlatformServer SwarmFetch; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p (build first)"; exit 1; }
done
command -v curl >/dev/null || { echo "curl is not installed"; exit 1; }
command -v openssl >/dev/null || { echo "openssl is not installed"; exit 1; }

work=$(mktemp -d /tmp/swarm-bench-XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/store" "$work/dl"

"$bin/PlatformServer" --port 0 --store "$work/store" --db "$work/server.db" > "$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 200); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "PlatformServer did not start"; exit 1; }
base=http://127.0.0.1:$port

seconds_of() {
  local start end
  start=$(date +%s.%N); "$@" > /dev/null; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN{print b-a}'
}
# min and median of the numbers on standard input
min_median() { sort -g | awk '{v[NR]=$1} END{m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; print v[1], m}'; }

echo "rounds: $runs each; times in seconds (min / median), throughput in MiB/s from the min"
for size_mib in $sizes; do
  file=$work/store/big$size_mib.bin
  head -c $((size_mib << 20)) /dev/urandom > "$file"
  bytes=$((size_mib << 20))
  : > "$work/curl.t"; : > "$work/swarm.t"; : > "$work/md5.t"
  # Rounds alternate the three, so a busy machine disturbs them alike.
  for _ in $(seq 1 "$runs"); do
    rm -rf "$work/dl"/*
    curl -s -o "$work/dl/curl.out" -w '%{time_total}\n' "$base/files/big$size_mib.bin" >> "$work/curl.t"
    [ "$(stat -c %s "$work/dl/curl.out")" = "$bytes" ] || { echo "curl download incomplete"; exit 1; }
    rm -rf "$work/dl"/*
    read -r got _ t _ < <("$bin/SwarmFetch" --source "$file" --work "$work/dl" \
                       "$base/mirror1/big$size_mib.bin" "$base/mirror2/big$size_mib.bin")
    [ "$got" = "$bytes" ] || { echo "engine download failed"; exit 1; }
    cmp -s "$file" "$work/dl/swarm.out" || { echo "engine download differs"; exit 1; }
    echo "$t" >> "$work/swarm.t"
    # The file was just read: this pass runs from the page cache, with libcrypto (the engine's MD5).
    seconds_of openssl dgst -md5 "$file" >> "$work/md5.t"
  done
  read -r c_min c_med < <(min_median < "$work/curl.t")
  read -r s_min s_med < <(min_median < "$work/swarm.t")
  read -r m_min m_med < <(min_median < "$work/md5.t")
  awk -v mib="$size_mib" -v cmin="$c_min" -v cmed="$c_med" -v smin="$s_min" -v smed="$s_med" \
      -v mmin="$m_min" -v mmed="$m_med" 'BEGIN {
    printf "%d MiB\n", mib;
    printf "  curl:            %7.3f / %7.3f  %8.1f MiB/s\n", cmin, cmed, mib / cmin;
    printf "  engine:          %7.3f / %7.3f  %8.1f MiB/s (block and file MD5 checked)\n", smin, smed, mib / smin;
    printf "  one MD5 pass:    %7.3f / %7.3f  %8.1f MiB/s (openssl, page cache)\n", mmin, mmed, mib / mmin;
    bmin = (cmin > mmin) ? cmin : mmin; bmed = (cmed > mmed) ? cmed : mmed;
    printf "  engine/curl:     %.2f (min)  %.2f (median)\n", cmin / smin, cmed / smed;
    printf "  engine/MD5 pass: %.2f (min)  %.2f (median)\n", mmin / smin, mmed / smed;
    printf "  engine/bound min(curl, MD5 pass): %.2f (min)  %.2f (median)\n", bmin / smin, bmed / smed;
  }'
  rm -f "$file"
done
