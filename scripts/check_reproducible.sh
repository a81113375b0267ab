#!/usr/bin/env bash
# Builds Quillfold.dll twice from this working tree, each time from its own copy of the sources
# in its own temporary folder, and checks that the two files are bit-identical: the DLL must
# not depend on when or where it is built. Builds only the DLL, without tests.
# usage: check_reproducible.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_copy() {
  local copy=$work/$1
  mkdir -p "$copy/source"
  # The tracked files and the new ones not ignored, as they stand in the working tree.
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -c | tar -x -C "$copy/source"
  cmake -S "$copy/source" -B "$copy/build" -G Ninja --toolchain "$copy/source/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=OFF >"$copy/configure.log" 2>&1 ||
    { cat "$copy/configure.log" >&2; return 1; }
  cmake --build "$copy/build" --target Quillfold -j "$jobs" >"$copy/build.log" 2>&1 ||
    { cat "$copy/build.log" >&2; return 1; }
}

build_copy first
build_copy second-in-a-longer-folder-name
first=$work/first/build/Quillfold.dll
second=$work/second-in-a-longer-folder-name/build/Quillfold.dll
if ! cmp "$first" "$second"; then
  echo "reproducible: the two builds of Quillfold.dll differ" >&2
  exit 1
fi
echo "reproducible: two builds in different folders give the same Quillfold.dll ($(stat -c %s "$first") bytes, SHA-256 $(sha256sum "$first" | cut -c1-16)...)"
