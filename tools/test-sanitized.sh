#!/usr/bin/env bash
# Builds the platform-free tests natively in Debug under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
# Usage: test-sanitized.sh <build dir> [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTV_TESTS=ON -DTV_SANITIZE=ON >/dev/null
# The platform-free tests: the converter's and the link strip's timing.
built=(converter_tests ticker_worker_tests)
cmake --build "$dir" -j 2 --target "${built[@]}"
# Any report fails the test; leaks count too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Only those are built here: a filter chooses among them, and one that
# leaves them all out runs nothing.
selected=()
listed=$(ctest --test-dir "$dir" -N "$@")
for test in "${built[@]}"; do
  if grep -q " $test\$" <<<"$listed"; then selected+=("$test"); fi
done
if [ ${#selected[@]} -eq 0 ]; then
  echo "no test selected"
  exit 0
fi
ctest --test-dir "$dir" --output-on-failure -R "^($(IFS='|'; echo "${selected[*]}"))\$"
