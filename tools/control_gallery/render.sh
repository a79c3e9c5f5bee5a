#!/usr/bin/env bash
# Builds the control gallery, runs it under Wine and writes
# build/control_gallery.png (or $TV_BUILD_ROOT/control_gallery.png). Needs the
# win64 build configured, as ./test leaves it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${TV_BUILD_ROOT:-$(pwd)/build}"
cmake --build "$build/win64" --target control_gallery >/dev/null
rm -f "$build/control_gallery.png"
(cd "$build" && "$build/win64/wine-run" "$build/win64/tools/control_gallery/control_gallery.exe" control_gallery.png)
test -s "$build/control_gallery.png"
echo "$build/control_gallery.png"
