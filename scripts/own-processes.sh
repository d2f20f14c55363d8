#!/usr/bin/env bash
# Runs a test program with folders of its own (scripts/own-folders.sh) and, where the kernel lets us
# (as root), in a process namespace of its own: a program that looks for another by its name (the
# launcher for a running client, the client for a running launcher) then sees the test's programs
# only, never those of another test or of a session on the machine. A shell there as the first process
# reaps what its children leave, and what is left goes with it when the program ends. Process ids repeat
# between such tests: a name they share takes a unique part from the file system, never the id alone.
#   scripts/own-processes.sh PROGRAM [ARGUMENTS...]
set -u
folders="$(dirname "$0")/own-folders.sh"
if unshare --pid --fork --mount-proc true 2>/dev/null; then
    exec unshare --pid --fork --mount-proc bash -c '"$@"; exit $?' own-processes "$folders" "$@"
fi
exec "$folders" "$@"
