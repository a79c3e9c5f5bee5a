#!/usr/bin/env bash
# Makes the release: the shipped 32-bit programs built from the committed
# tree (HEAD, exported afresh: no build folder, no uncommitted change and no
# compiler cache takes part), packed into dist/TarnwickVelmora-<version>-win32.zip.
#
#   tools/release.sh            build and pack; prints the zip and its SHA-256
#   tools/release.sh --verify   build and pack twice, in two temporary folders
#                               at two times, in two time zones, and compare
#
# Every entry of the zip carries the commit's date; the programs carry no
# build time and no build folder, so every build of one commit gives the
# same zip, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

verify=""
case "${1:-}" in
  "") ;;
  --verify) verify=1 ;;
  *) echo "usage: tools/release.sh [--verify]" >&2; exit 2 ;;
esac

bash tools/ensure-packages.sh

commit=$(git rev-parse HEAD)
commit_date=$(git log -1 --format=%ct "$commit")
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not part of the release; it is built from $commit" >&2
fi

# The settings a developer's shell may carry must not reach the release.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER CFLAGS CXXFLAGS LDFLAGS CPPFLAGS \
      CMAKE_BUILD_TYPE CMAKE_GENERATOR CMAKE_TOOLCHAIN_FILE

# build_release <work folder> <zip folder>: exports the commit into
# <work>/src, builds it in <work>/build, writes the zip into <zip folder>;
# prints the packer's lines (the zip's path and SHA-256).
build_release() {
  local work=$1 out=$2
  rm -rf "$work"
  mkdir -p "$work/src"
  git archive --format=tar "$commit" | tar -x -C "$work/src"
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/toolchain-mingw-i686.cmake" \
    -DTV_RELEASE_DATE="$commit_date" -DTV_RELEASE_DIR="$out" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; return 1; }
  cmake --build "$work/build" -j "$(nproc)" --target release_zip >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; return 1; }
  grep -A1 '\.zip$' "$work/build.log" | tail -n 2
}

if [ -z "$verify" ]; then
  echo "building $commit (32-bit, Release) in build/release ..."
  build_release "$root/build/release" "$root/dist"
  exit 0
fi

# Two builds, one after the other, from two exports in two differently
# named folders, in two time zones and under two umasks.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tv-release-verify.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo "verifying $commit: first build ..."
first=$(TZ=UTC build_release "$scratch/first" "$scratch/first-dist" | head -n 1)
echo "second build ..."
second=$( (umask 077; TZ=Asia/Shanghai build_release "$scratch/the second one" "$scratch/second-dist") | head -n 1)
if cmp -s "$first" "$second"; then
  echo "identical: $(basename "$first") SHA-256 $(sha256sum "$first" | cut -d' ' -f1)"
  exit 0
fi
echo "DIFFERENT: the two builds of $commit gave different zips" >&2
python3 - "$first" "$second" <<'EOF' >&2
import sys, zipfile, hashlib
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
for x, y in zip(a.infolist(), b.infolist()):
    same = a.read(x) == b.read(y) and (x.filename, x.date_time, x.external_attr) == (y.filename, y.date_time, y.external_attr)
    print(f"  {x.filename}: {'same' if same else 'differs'}")
EOF
exit 1
