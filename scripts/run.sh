#!/usr/bin/env bash
# The main job: starts the platform server with its demo data (database and file store under the
# build folder) and prints where it listens, then the launcher KVXShell when there is a display (it
# signs the user in and fetches, installs and starts the client the server offers); it runs in the
# foreground until Ctrl-C.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
run="$build/run"
mkdir -p "$run/store"
echo "Program folder: $bin"
# The user's settings folder of this build (its file registry among them), for every program started
# from here: two builds on one account keep their own stand-in applications and settings. One set
# beforehand (a test's own) stays.
export KVX_CONFIG_DIR="${KVX_CONFIG_DIR:-$(cd "$run" && pwd)/config}"
mkdir -p "$KVX_CONFIG_DIR" && chmod 700 "$KVX_CONFIG_DIR"
# The programs log beside themselves, as installed, unless a log folder was set beforehand
# (KVX_LOG_DIR, a test's own), which stays as well.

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
echo "Demo users and passwords: standins/PlatformServer/README.md. Files under $run/store are served at ${KVX_SERVER_URL}files/. Ctrl-C stops."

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

# The client the server offers: the build's client as a package in the server's update folder (made
# again when the client is newer than it), its version in version.txt; the launcher downloads and
# installs it into $build/client/<version>/ at its first sign-in.
version=$(sed -n 's/^CURVERSION_QX=//p' "$bin/config/Product.ini" 2>/dev/null | tr -d '\r' | head -n 1)
version=${version:-1.0.0}
# A value written into an ini file (GBK text with CR LF, as the programs read and write them),
# its section made when missing; with a fifth argument "keep" an existing value stays.
ini_set() {
python3 - "$@" <<'PY'
import configparser, sys
path, section, key, value = sys.argv[1:5]
keep = len(sys.argv) > 5 and sys.argv[5] == "keep"
ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini.read(path, encoding="gbk")
if not ini.has_section(section):
    ini.add_section(section)
if not (keep and ini.has_option(section, key)):
    ini.set(section, key, value)
with open(path, "w", encoding="gbk", newline="\r\n") as f:
    ini.write(f, space_around_delimiters=False)
PY
}
# The feedback tool sends to this server: the package below carries the shipped settings with its
# address (the build's file list, with this copy of them as their source; the program folder's stay as
# shipped), and every client the launcher installed gets the address in its own.
# (No client is installed before the launcher's first sign-in: find's complaint is no failure.)
feedback="Feedback/QuestionConfig.ini"
mkdir -p "$run/package/Feedback"
shipped=$(sed -n "s|^$feedback\t||p" "$build/kvx/client-files.txt")
cp "${shipped:-$bin/$feedback}" "$run/package/$feedback"
ini_set "$run/package/$feedback" Feedback serv_address "${KVX_SERVER_URL%/}"
sed "s|^$feedback\(\t.*\)\?\$|$feedback\t$(cd "$run/package" && pwd)/$feedback|" "$build/kvx/client-files.txt" \
    > "$run/package/client-files.txt"
{ find "$build/client" -name QuestionConfig.ini 2>/dev/null || true; } | while read -r ini; do
    ini_set "$ini" Feedback serv_address "${KVX_SERVER_URL%/}"
done
update="$run/store/update"
mkdir -p "$update"
if [ ! -e "$update/$version.zip" ] || [ "$bin/KVXClient" -nt "$update/$version.zip" ]; then
    echo "Packing client $version for the launcher's download ..."
    "$bin/kvx-package" client "$bin" "$run/package/client-files.txt" "$version" "$update/$version.zip"
fi
printf '%s\n' "$version" > "$update/version.txt"
# The updater asks this server for a newer launcher.
ini_set "$shellcfg_dir/shellversion.ini" "shell option" version 1.0.0 keep
ini_set "$shellcfg_dir/shellversion.ini" "service address" address "${KVX_SERVER_URL%/}"
# The client's web commands (我的Tavrel, Tavrel官网, WEB-QX) open this server's pages: their addresses in
# the user's own MemberCentre.ini, which the client reads before the installation's (shipped empty).
for page in HomePage:web/home OfficialSite:web/site SignInPage:web/sign-in; do
    ini_set "$KVX_CONFIG_DIR/MemberCentre.ini" MemberCentre "${page%%:*}" "${KVX_SERVER_URL}${page#*:}"
done

# The stand-in estimating program as every discipline's application, in this build's file registry
# (under $KVX_CONFIG_DIR): "打开工程" in the client starts it with the unpacked project.
"$bin/EstimatorStubSetup" "$run/apps" > /dev/null
echo "Stand-in estimating program installed under $run/apps/, registered in $KVX_CONFIG_DIR/registry (each start leaves its arguments in <program>.args)."

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/shell/KVXShell" &
    echo "KVXShell started: sign in as admin/admin123 (one enterprise) or estimator/estimator123 (two);"
    echo "it fetches client $version from the server, installs it in $build/client/ and starts it."
else
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so KVXShell is not started; with Xvfb:"
    echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $build/shell/KVXShell"
    echo "make test leaves the launcher's and the client's screenshots in $build/kvx/ (KVXShellLogin.png, KVXClientMainFrame.png)."
fi
wait "$server"
