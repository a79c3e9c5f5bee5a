#!/usr/bin/env bash
# Builds the native tools and runs the patch benchmark: npkpatch against cp
# of the same costume, warm, cold (caches dropped before each run where this
# user may, else the costume's pages evicted) and with the output flushed to
# disk; every output checked; peak memory. Arguments go to patch_bench:
#   --rounds N        rounds per mode (default 9)
#   --mib M[,M...]    costume sizes in MiB (default 64,1024)
#   --dir FOLDER      where the costume and outputs go (default /tmp; needs
#                     four times the largest costume free, removed at the end)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${TV_BUILD_ROOT:-$root/build}/native"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! log=$(cmake --build "$build" --target patch_bench 2>&1); then echo "$log" >&2; exit 1; fi
exec "$build/tools/bench/patch_bench" "$@"
