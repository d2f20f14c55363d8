#!/usr/bin/env bash
# The transfer manager's two libraries beside what they stand on, on loopback against PlatformServer:
# a 256 MiB file uploaded by BlockSender beside the same blocks sent by a plain loop over
# SvcMongoStore's service object, at "50k" and "1M" (FerryVsDirect), then a file of the same size
# downloaded through HttpFetch beside the download engine alone after the same service call
# (HttpFetchBench). Prints throughputs and ratios; the goals are 0.9 of the plain loop and 0.9 of the
# engine. Usage: ferry-vs-direct.sh [BUILD_DIR] (default build). SIZE_MIB (default 256), BLOCKS
# (default "50k 1M") and RUNS (default 2) override.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
for p in PlatformServer FerryVsDirect HttpFetchBench; do
  [ -x "$bin/$p" ] || { echo "missing $bin/$p (build first)"; exit 1; }
done
export SIZE_MIB=${SIZE_MIB:-256} RUNS=${RUNS:-2} BLOCKS=${BLOCKS:-50k 1M}
echo "upload: BlockSender beside a plain loop over SvcMongoStore"
"$bin/FerryVsDirect" | grep -v '^PlatformServer listening'
echo "download: HttpFetch beside the engine alone"
"$bin/HttpFetchBench" | grep -v '^PlatformServer listening'
