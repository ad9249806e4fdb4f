#!/usr/bin/env bash
# Builds the shared library of the tree at SOURCE_DIR with debug information,
# as the ABI tools read it, and prints the library's path.
# Usage: build_shared_with_debug_info.sh SOURCE_DIR BUILD_DIR [CMAKE_ARG...]
set -euo pipefail
src=$1 build=$2
shift 2
cmake -S "$src" -B "$build" -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTR_SLICE_PROGRAM=OFF -DSTR_SLICE_INSTALL=OFF "$@" >"$build.log" 2>&1 ||
  { cat "$build.log" >&2; exit 1; }
cmake --build "$build" --target str_slice >>"$build.log" 2>&1 || { cat "$build.log" >&2; exit 1; }
find "$build" -maxdepth 1 -name 'libstr_slice.so.*.*.*' -type f | head -1
