#!/usr/bin/env bash
# Builds the sample-sheet tool, runs it under Wine and writes
# build/samplesheet.png (or $TV_BUILD_ROOT/samplesheet.png). Needs the win64
# build configured, as ./test leaves it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${TV_BUILD_ROOT:-$(pwd)/build}"
cmake --build "$build/win64" --target samplesheet >/dev/null
rm -f "$build/samplesheet.png"
(cd "$build" && "$build/win64/wine-run" "$build/win64/tools/samplesheet/samplesheet.exe" samplesheet.png)
test -s "$build/samplesheet.png"
echo "$build/samplesheet.png"
