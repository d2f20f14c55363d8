#!/usr/bin/env bash
# Downloads one 512 MiB file over loopback from PlatformServer, with curl and with the download
# engine (two mirrors, every block and the whole file checked by MD5), and prints both throughputs
# and their ratio. Usage: swarm-vs-curl.sh [BUILD_DIR] (default build). SIZE_MIB overrides the size.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
size_mib=${SIZE_MIB:-512}
runs=${RUNS:-3}
for p in PlatformServer SwarmFetch; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p (build first)"; exit 1; }
done
command -v curl >/dev/null || { echo "curl is not installed"; exit 1; }

work=$(mktemp -d /tmp/swarm-bench-XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/store" "$work/dl"
head -c $((size_mib << 20)) /dev/urandom > "$work/store/big.bin"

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
bytes=$((size_mib << 20))

# Best of several runs each, alternating, so a busy machine disturbs both alike.
best_curl=; best_swarm=
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/dl"/*
  t=$(curl -s -o "$work/dl/curl.out" -w '%{time_total}' "$base/files/big.bin")
  [ "$(stat -c %s "$work/dl/curl.out")" = "$bytes" ] || { echo "curl download incomplete"; exit 1; }
  best_curl=$(awk -v a="$t" -v b="${best_curl:-1e9}" 'BEGIN{print (a<b)?a:b}')
  rm -rf "$work/dl"/*
  read -r got t < <("$bin/SwarmFetch" --source "$work/store/big.bin" --work "$work/dl" \
                     "$base/mirror1/big.bin" "$base/mirror2/big.bin")
  [ "$got" = "$bytes" ] || { echo "engine download failed"; exit 1; }
  cmp -s "$work/store/big.bin" "$work/dl/swarm.out" || { echo "engine download differs"; exit 1; }
  best_swarm=$(awk -v a="$t" -v b="${best_swarm:-1e9}" 'BEGIN{print (a<b)?a:b}')
done

# For scale: the whole-file MD5 alone, which the engine must compute in one sequential pass (MD5
# cannot be split across threads), with md5sum and with libcrypto (the engine's own MD5). The
# engine cannot end before that pass does, so curl's time over the faster pass bounds the ratio.
seconds_of() {
  local start end
  start=$(date +%s.%N); "$@" > /dev/null; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN{print b-a}'
}
best_md5=; best_ssl=
for _ in $(seq 1 "$runs"); do
  t=$(seconds_of md5sum "$work/store/big.bin")
  best_md5=$(awk -v a="$t" -v b="${best_md5:-1e9}" 'BEGIN{print (a<b)?a:b}')
  if command -v openssl >/dev/null; then
    t=$(seconds_of openssl dgst -md5 "$work/store/big.bin")
    best_ssl=$(awk -v a="$t" -v b="${best_ssl:-1e9}" 'BEGIN{print (a<b)?a:b}')
  fi
done

awk -v n="$bytes" -v c="$best_curl" -v s="$best_swarm" -v m="$best_md5" -v o="$best_ssl" 'BEGIN {
  cm = n / c / 1048576; sm = n / s / 1048576;
  printf "curl:   %8.1f MiB/s (%.3f s)\n", cm, c;
  printf "engine: %8.1f MiB/s (%.3f s, block and file MD5 checked)\n", sm, s;
  printf "md5sum:  %8.1f MiB/s (%.3f s, the whole-file digest alone)\n", n / m / 1048576, m;
  p = m;
  if (o != "") {
    printf "openssl md5: %5.1f MiB/s (%.3f s, the same with libcrypto)\n", n / o / 1048576, o;
    if (o < p) p = o;
  }
  printf "ratio engine/curl: %.2f (bound set by one MD5 pass: %.2f)\n", sm / cm, c / p;
}'
