#!/usr/bin/env bash
# Runs a screen test program on an X display, with folders and among processes of its own, so screen
# tests run side by side and nothing else on the machine steers them: Xvfb takes a free display number
# itself (-displayfd) and the test's window manager, started by the test kit, leaves with it; the
# settings, runtime and temporary folders are the test's alone, and so, where the kernel lets us, are its
# processes (scripts/own-processes.sh). All of it goes when the program ends, whatever its end.
#   scripts/own-display.sh PROGRAM [ARGUMENTS...]
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/kvx-screen-XXXXXX")" || exit 1
server=""
finish() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 1 200); do
    if grep -q . "$work/display" 2>/dev/null && [ "$(tail -c1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
        break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
number="$(head -n1 "$work/display" 2>/dev/null)"
if [ -z "$number" ]; then
    echo "own-display.sh: Xvfb did not start a display within 10 s" >&2
    exit 1
fi
export DISPLAY=":$number"
"$(dirname "$0")/own-processes.sh" "$@"
