#!/usr/bin/env bash
# Builds the platform-free core and its tests natively in Debug under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
# Usage: test-sanitized.sh <build dir> [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTV_TESTS=ON -DTV_SANITIZE=ON >/dev/null
cmake --build "$dir" -j 2 --target core_tests
# Any report fails the test; leaks count too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# core_tests is the one test built here: a filter that leaves it out runs
# nothing, one that keeps it runs it alone.
if [ $# -gt 0 ] && ! ctest --test-dir "$dir" -N "$@" | grep -q ' core_tests$'; then
  echo "no test selected"
  exit 0
fi
ctest --test-dir "$dir" --output-on-failure -R '^core_tests$'
