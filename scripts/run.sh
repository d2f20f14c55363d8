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
echo "Demo users and passwords: admin/admin123 (one enterprise), estimator/estimator123 (two), the others in standins/PlatformServer/README.md. Files under $run/store are served at ${KVX_SERVER_URL}files/. Ctrl-C stops."

# The launcher's part before the client starts: the server's address first among the remembered
# servers of shellcfg.ini, the server as the company's (section log_company: its name in the server
# list and its address; signed in there, "我的Tavrel" opens the member centre signed in), and the user
# history file the client fills but never creates.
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
if not ini.has_section("log_company"):
    ini.add_section("log_company")
ini.set("log_company", "servname", "演示服务器")
ini.set("log_company", "address", address)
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
# The client's settings that name this server: the feedback tool's address, the member centre's key
# (the server's public key and vector, and this build's token key) and its address (in the template
# of urlsetting.ini). The package below carries copies of the shipped files with them (the build's
# file list, with these copies as their source; the program folder's stay as shipped); every client
# the launcher installed gets them in its own, and every server folder of the data folder in its
# urlsetting.ini. (No client is installed before the launcher's first sign-in.)
member=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=10).read().decode())' \
    "${KVX_SERVER_URL}web/member-centre/key")
modulus=$(sed -n 's/^RSAModulus=//p' <<< "$member")
iv=$(sed -n 's/^AESIV=//p' <<< "$member")
[ -s "$run/member-centre-token-key" ] || od -An -N8 -tx1 /dev/urandom | tr -d ' \n' > "$run/member-centre-token-key"
token_key=$(cat "$run/member-centre-token-key")
client_settings() {
    ini_set "$1/Feedback/QuestionConfig.ini" Feedback serv_address "${KVX_SERVER_URL%/}"
    ini_set "$1/config/MemberCentre.ini" MemberCentre Key "$token_key"
    ini_set "$1/config/MemberCentre.ini" MemberCentre AESIV "$iv"
    ini_set "$1/config/MemberCentre.ini" MemberCentre RSAModulus "$modulus"
    ini_set "$1/common/template/urlsettingtmpl.ini" membercentre address "${KVX_SERVER_URL}web/member-centre"
}
settings=(Feedback/QuestionConfig.ini config/MemberCentre.ini common/template/urlsettingtmpl.ini)
mkdir -p "$run/package"
cp "$build/kvx/client-files.txt" "$run/package/client-files.txt"
for file in "${settings[@]}"; do
    mkdir -p "$run/package/$(dirname "$file")"
    shipped=$(sed -n "s|^$file\t||p" "$build/kvx/client-files.txt")
    cp "${shipped:-$bin/$file}" "$run/package/$file"
    sed -i "s|^$file\(\t.*\)\?\$|$file\t$(cd "$run/package" && pwd)/$file|" "$run/package/client-files.txt"
done
client_settings "$run/package"
for client in "$build"/client/*/; do
    if [ -x "$client/KVXClient" ]; then client_settings "${client%/}"; fi
done
{ find "$build/data" -name urlsetting.ini 2>/dev/null || true; } | while read -r ini; do
    ini_set "$ini" membercentre address "${KVX_SERVER_URL}web/member-centre"
done
(cd "$run/package" && cat "${settings[@]}") > "$run/package/settings"
update="$run/store/update"
mkdir -p "$update"
# (Packed again as well when the settings it carries changed: "packed-settings" are the ones it has.)
if [ ! -e "$update/$version.zip" ] || [ "$bin/KVXClient" -nt "$update/$version.zip" ] ||
    ! cmp -s "$run/package/settings" "$run/package/packed-settings"; then
    echo "Packing client $version for the launcher's download ..."
    "$bin/kvx-package" client "$bin" "$run/package/client-files.txt" "$version" "$update/$version.zip"
    cp "$run/package/settings" "$run/package/packed-settings"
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
# Named as the other lines name their folders, relative to where make runs, unless a folder of its own was set.
config_shown=$KVX_CONFIG_DIR
[ "$KVX_CONFIG_DIR" != "$(cd "$run" && pwd)/config" ] || config_shown="$run/config"
echo "Stand-in estimating program installed under $run/apps/, registered in $config_shown/registry (each start leaves its arguments in <program>.args)."

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/shell/KVXShell" &
    echo "KVXShell started: sign in as one of the demo users;"
    echo "it fetches client $version from the server, installs it in $build/client/ and starts it."
else
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so KVXShell is not started; with Xvfb:"
    echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $build/shell/KVXShell"
    echo "make test leaves the launcher's and the client's screenshots in $build/kvx/ (KVXShellLogin.png, KVXClientMainFrame.png)."
fi
wait "$server"
