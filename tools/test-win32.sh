#!/usr/bin/env bash
# Runs the i686 tests, those of the shipped 32-bit build, under the private
# 32-bit Wine (tools/wine32): qemu-i386 emulates every instruction, so the
# suites take a few times as long as under wine64. ./test builds
# build/win32 and calls this with its ctest arguments and TV_WIN32_SUMMARY,
# a file to take the one-line outcome for its summary instead of printing
# it. Where the 32-bit Wine cannot be had that line says so and this
# succeeds: only the 32-bit part is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${TV_BUILD_ROOT:-$root/build}/win32"

outcome() {  # outcome <line>
  if [ -n "${TV_WIN32_SUMMARY:-}" ]; then echo "$1" >"$TV_WIN32_SUMMARY"; else echo "== win32: $1"; fi
}

# A filter that selects nothing needs no Wine.
listed=$(ctest --test-dir "$dir" -N "$@")
if ! grep -q '^ *Test *#' <<<"$listed"; then
  outcome "no test selected"
  exit 0
fi

echo "== testing win32 (32-bit Wine under qemu-i386)"
setup_status=0
tools/wine32/setup.sh >/dev/null 2>"$dir/wine32-setup.err" || setup_status=$?
if ((setup_status == 3)); then
  outcome "skipped: $(tail -n 1 "$dir/wine32-setup.err")"
  exit 0
elif ((setup_status != 0)); then
  cat "$dir/wine32-setup.err" >&2
  outcome "failed: setting up the 32-bit Wine failed"
  exit 1
fi

prefix="$dir/wineprefix"
started_xvfb=""
cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$started_xvfb" ] && stop_xvfb
  return 0
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  source tools/xvfb.sh
  start_xvfb
  started_xvfb=1
fi

# Every emulated step has a time limit: nothing here may hang ./test.
# The prefix and Wine's services come up before ctest (see ./test).
if ! TV_WINE=$(tools/wine32/setup.sh) timeout 600 tools/wine-prefix.sh "$prefix"; then
  outcome "failed: could not make the 32-bit prefix"
  exit 1
fi
WINEPREFIX="$prefix" /usr/lib/wine/wineserver -p
timeout 300 "$dir/wine-run" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
timeout 300 "$dir/wine-run" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true

log="$dir/ctest.log"
status=0
# Leak tests run a tenth of their rounds under the emulator (leak_rounds.h).
export TV_EMULATED=1
timeout -k 30 1500 ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" 2>&1 | tee "$log" || status=1
result=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1 || true)
outcome "${result:-failed: ctest gave no result (timed out?)}"
[ -n "$result" ] || status=1
exit $status
