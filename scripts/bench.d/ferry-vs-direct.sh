#!/usr/bin/env bash
# The transfer manager's two libraries beside what they stand on, on loopback against PlatformServer:
# files of 100 MiB and 1 GiB uploaded by BlockSender beside the same blocks sent by a plain loop over
# SvcMongoStore's service object and beside `curl -T` into a sink that writes and fsyncs, at "50k"
# and "1M" (FerryVsDirect; goal: at least 0.9 of the bound, md5sum and then the slower of curl -T and
# md5sum, whose parts each row prints), then a file of 256 MiB downloaded through HttpFetch
# beside the download engine alone after the same service call (HttpFetchBench; goal 0.9 of the
# engine). Usage: ferry-vs-direct.sh [BUILD_DIR] (default build). SIZES_MIB (default "100 1024"),
# BLOCKS (default "50k 1M"), SIZE_MIB (default 256) of the download, and RUNS (default 3 for the upload,
# 2 for the download) override.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
for p in PlatformServer FerryVsDirect HttpFetchBench; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p (build first)"; exit 1; }
done
up_runs=${RUNS:-3}
export SIZES_MIB=${SIZES_MIB:-100 1024} SIZE_MIB=${SIZE_MIB:-256} RUNS=${RUNS:-2} BLOCKS=${BLOCKS:-50k 1M}
echo "upload: BlockSender beside a plain loop over SvcMongoStore and beside curl -T"
RUNS=$up_runs "$bin/FerryVsDirect" | grep -v '^PlatformServer listening'
echo "download: HttpFetch beside the engine alone"
"$bin/HttpFetchBench" | grep -v '^PlatformServer listening'
