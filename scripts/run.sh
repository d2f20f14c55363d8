#!/usr/bin/env bash
# The main job: starts the platform server with its demo data (database and file store under the
# build folder) and prints where it listens; it runs in the foreground until Ctrl-C. Later parts
# start the programs here too, against KVX_SERVER_URL.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
run="$build/run"
mkdir -p "$run/store"
echo "Program folder: $bin"

rm -f "$run/server.out"
"$bin/PlatformServer" --db "$run/PlatformServer.db" --store "$run/store" --seed demo \
    --port "${KVX_SERVER_PORT:-0}" --p2p-port "${KVX_P2P_PORT:-0}" > "$run/server.out" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
trap 'exit 0' INT TERM

# The server's one line on standard output says where it listens.
for _ in $(seq 1 200); do
    if grep -q "listening on" "$run/server.out" 2>/dev/null; then break; fi
    if ! kill -0 "$server" 2>/dev/null; then echo "PlatformServer did not start" >&2; exit 1; fi
    sleep 0.1
done
line=$(cat "$run/server.out")
if [ -z "$line" ]; then echo "PlatformServer gave no ready line" >&2; exit 1; fi
echo "$line"
line=${line%%, peer exchange*}
export KVX_SERVER_URL="http://${line##* }/"
echo "Demo users and passwords: platform/server/README.md. Files under $run/store are served at ${KVX_SERVER_URL}files/. Ctrl-C stops."
wait "$server"
