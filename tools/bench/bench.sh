#!/usr/bin/env bash
# Builds the native tools and runs the patch benchmark. Arguments go to
# patch_bench (--rounds N, --mib M, --dir FOLDER).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${TV_BUILD_ROOT:-$root/build}/native"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! log=$(cmake --build "$build" --target patch_bench 2>&1); then echo "$log" >&2; exit 1; fi
exec "$build/tools/bench/patch_bench" "$@"
