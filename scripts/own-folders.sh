#!/usr/bin/env bash
# Runs a test program with folders of its own: its settings (KVX_CONFIG_DIR: the registry, the
# remembered folders, the protected secrets), its runtime folder (XDG_RUNTIME_DIR: the bus's sockets,
# named events and lock files), its temporary folder (TMPDIR) and the log folder of the programs it
# runs (KVX_LOG_DIR, which they write into instead of the "log" beside them), so no other program on
# the machine reads or changes what it keeps there, and nothing it leaves there outlives it. A test
# that sets one of them itself still can.
#   scripts/own-folders.sh PROGRAM [ARGUMENTS...]
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/kvx-test-XXXXXX")" || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
mkdir -m 0700 "$work/config" "$work/runtime" "$work/tmp" "$work/log" || exit 1
export KVX_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" KVX_LOG_DIR="$work/log"
"$@"
exit $?
