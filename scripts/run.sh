#!/usr/bin/env bash
# The main job: starts the platform server with its demo data (database and file store under the
# build folder) and prints where it listens, then the client KVXClient when there is a display; it
# runs in the foreground until Ctrl-C.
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

# The launcher's part before the client starts: the server's address first among the remembered
# servers of shellcfg.ini, and the user history file the client fills but never creates.
shellcfg_dir="$build/shell/shconfig"
mkdir -p "$shellcfg_dir"
python3 - "$shellcfg_dir/shellcfg.ini" "${line##* }" <<'PY'
import configparser, sys
path, address = sys.argv[1], sys.argv[2]
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(path, encoding="gbk")  # GBK text with CR LF, as the client writes it
if not ini.has_section("log_serv"):
    ini.add_section("log_serv")
known = [ini.get("log_serv", "address%d" % i, fallback="") for i in range(1, 5)]
servers = [address] + [a for a in known if a and a.lower() != address.lower()]
for i, value in enumerate(servers[:4], 1):
    ini.set("log_serv", "address%d" % i, value)
with open(path, "w", encoding="gbk", newline="\r\n") as f:
    ini.write(f, space_around_delimiters=False)
PY
history="$shellcfg_dir/userloginfo.xml"
[ -e "$history" ] || printf '<?xml version="1.0" encoding="UTF-8"?>\n<usersloginfo/>\n' > "$history"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$bin/KVXClient" &
    echo "KVXClient started: sign in as admin/admin123 (one enterprise) or estimator/estimator123 (two)."
else
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so KVXClient is not started; with Xvfb:"
    echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $bin/KVXClient"
    echo "make test leaves the client's screenshots in $build/kvx/ (KVXClientMainFrame.png)."
fi
wait "$server"
