#!/usr/bin/env bash
# Runs a test program with folders of its own: its settings (KVX_CONFIG_DIR: the registry, the
# remembered folders, the protected secrets), its runtime folder (XDG_RUNTIME_DIR: the bus's sockets,
# named events and lock files), its temporary folder (TMPDIR), the log folder of the programs it
# runs (KVX_LOG_DIR, which they write into instead of the "log" beside them) and their data folder
# (KVX_DATA_DIR, which they keep their servers' and users' files in instead of the installation's
# "data" two levels above them), so no other program on the machine reads or changes what it keeps
# there, and nothing it leaves there outlives it. A test that sets one of them itself still can.
# A program that leaves a file in its temporary or runtime folder fails (the folders the runtime
# folder is made of may stay, empty, and the blank pictures of etlkit/): what it makes there is its
# own to remove. The settings, log and data
# folders keep what the programs save there by design (platform/testkit/README.md, "Leftovers").
#   scripts/own-folders.sh PROGRAM [ARGUMENTS...]
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/kvx-test-XXXXXX")" || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
mkdir -m 0700 "$work/config" "$work/runtime" "$work/tmp" "$work/log" "$work/data" || exit 1
export KVX_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" KVX_LOG_DIR="$work/log" \
    KVX_DATA_DIR="$work/data"
"$@"
status=$?
leftovers() {
    find "$work/tmp" -mindepth 1 -maxdepth 2 -printf 'temporary folder: %P\n' 2>/dev/null
    # (etlkit/: the blank pictures of a model-less export, kept for every run; see the README.)
    find "$work/runtime" -mindepth 1 ! -type d ! -path "$work/runtime/kvx/etlkit/*" \
        -printf 'runtime folder: %P\n' 2>/dev/null
}
left="$(leftovers)"
# A program the test started may still be on its way out, removing what it made.
for _ in $(seq 1 30); do
    [ -z "$left" ] && break
    sleep 0.1
    left="$(leftovers)"
done
if [ -n "$left" ]; then
    echo "own-folders.sh: $1 left files behind:" >&2
    printf '%s\n' "$left" | head -n 20 >&2
    [ "$status" -eq 0 ] && status=1
fi
exit $status
