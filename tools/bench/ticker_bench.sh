#!/usr/bin/env bash
# CPU and memory of the running link strip: starts ticker_demo (the main form
# skinned, with its contact link and the ticker scrolling) under wine64,
# lets it settle, then measures over a window of N seconds (default 30) the
# CPU time of the program's process, of the prefix's wineserver and of the X
# server, and the program's resident memory. Without a DISPLAY it uses a
# private Xvfb. Usage: tools/bench/ticker_bench.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${TV_BUILD_ROOT:-$root/build}/win64"
seconds="${1:-30}"
settle=6

bash "$root/tools/ensure-packages.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" >/dev/null
if ! log=$(cmake --build "$build" --target ticker_demo 2>&1); then echo "$log" >&2; exit 1; fi

own_xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  source "$root/tools/xvfb.sh"
  start_xvfb
  own_xvfb=1
fi
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
  WINEPREFIX="$build/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$own_xvfb" ] && stop_xvfb
}
trap cleanup EXIT

"$build/wine-run" "$build/tools/ticker_demo/ticker_demo.exe" $((settle + seconds + 5)) >/dev/null 2>&1 &
program=$!

# The Linux processes: the program (Wine names it after the exe), the
# prefix's wineserver, the X server of the display.
find_pid() { pgrep -n -f "$1" || true; }
pid=""
for _ in $(seq 100); do
  pid=$(find_pid 'ticker_demo\.exe')
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "ticker_demo did not start" >&2; exit 1; }
sleep "$settle"
server=""
for candidate in $(pgrep -f wineserver || true); do
  if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$build/wineprefix"; then
    server=$candidate
  fi
done
display=${DISPLAY#:}
xserver=$(pgrep -n -f "X(vfb|org).*:${display%%.*}( |$)" || true)

ticks() {  # utime + stime of a process, in clock ticks
  [ -n "$1" ] && [ -r "/proc/$1/stat" ] || { echo 0; return; }
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)
p0=$(ticks "$pid"); s0=$(ticks "$server"); x0=$(ticks "$xserver"); t0=$(date +%s.%N)
sleep "$seconds"
p1=$(ticks "$pid"); s1=$(ticks "$server"); x1=$(ticks "$xserver"); t1=$(date +%s.%N)
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")

awk -v p="$((p1 - p0))" -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  span = t1 - t0
  printf "over %.1f s of scrolling (share of one core):\n", span
  printf "  program      %5.2f %%  (%.2f s CPU)\n", 100 * p / hz / span, p / hz
  printf "  wineserver   %5.2f %%\n", 100 * s / hz / span
  printf "  X server     %5.2f %%\n", 100 * x / hz / span
  printf "resident memory of the program: %.1f MiB (peak %.1f MiB)\n", rss / 1024, hwm / 1024
}'
wait "$program" || true
program=""
