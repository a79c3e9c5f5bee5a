#!/usr/bin/env bash
# Fuzzes the NPK reader behind `npkpatch --check` (and the placeholder rule
# behind --template) with libFuzzer under AddressSanitizer and UBSan, for a
# bounded time, starting from the built-in templates. Not part of ./test.
#   tools/fuzz/fuzz-check.sh [seconds]      (default 600)
# Prints libFuzzer's summary and fails when it finds something; a crash
# leaves its input in build/fuzz/. One allocation over 64 MiB counts as a
# failure: the reader must never size memory by what the archive claims.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="${TV_BUILD_ROOT:-$root/build}/fuzz"
seconds=${1:-600}

if ! command -v clang++ >/dev/null || ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null 2>&1 ||
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

mkdir -p "$out/corpus" "$out/include/converter"
cp "$root"/data/templates/*.npk "$out/corpus/"
# The format library's include tree, as cmake/Layers.cmake makes it: its
# own folder and nothing else.
ln -sfn "$root/converter/format" "$out/include/converter/format"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$out/include" \
  "$root/tools/fuzz/check_npk_fuzz.cpp" "$root/converter/format/npk_check.cpp" "$root/converter/format/template_pair.cpp" \
  "$root/converter/format/img_header.cpp" "$root/converter/format/sha256.cpp" -o "$out/check_npk_fuzz"
cd "$out"
status=0
./check_npk_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=64 -print_final_stats=1 corpus \
  >fuzz.log 2>&1 || status=$?
grep -E '^(stat::|#[0-9]+ +DONE|Done|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' fuzz.log || true
# A finding is a failure of this script, not only a line in its output.
if [ "$status" -ne 0 ]; then
  echo "fuzz-check: the fuzzer stopped with status $status; the whole log is $out/fuzz.log" >&2
  exit "$status"
fi
