#!/usr/bin/env bash
# The main job: starts what the system has so far. Later parts add the platform server with its
# demo data and the client here.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
echo "Program folder: $bin"
ls "$bin"
