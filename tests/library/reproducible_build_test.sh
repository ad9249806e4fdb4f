#!/usr/bin/env bash
# Two copies of the tree at different paths, built with README's command (and
# shared, and against a greatest.h in another folder), give bit-identical
# program and library files, and none of them names a checkout or build folder.
# Usage: reproducible_build_test.sh SOURCE_DIR SCRATCH_DIR C_COMPILER CXX_COMPILER VERSION
set -euo pipefail
src=$1 work=$2 version=$5
export CC=$3 CXX=$4

# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"

rm -rf "$work"
copies=("$work/a/str_slice" "$work/elsewhere/much/deeper/checkout")
mkdir -p "$work/header"
cp "$src/runner/greatest.h" "$work/header/"
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  (
    cd "$copy"
    quiet cmake --preset default
    quiet cmake --build --preset default
    quiet cmake -S . -B build/shared -DBUILD_SHARED_LIBS=ON
    quiet cmake --build build/shared
    quiet cmake -S . -B build/header -DSTR_SLICE_GREATEST_INCLUDE_DIR="$work/header"
    quiet cmake --build build/header
  )
done

files=(build/default/str_slice_test build/default/libstr_slice.a
  build/shared/str_slice_test build/shared/libstr_slice.so.$version build/header/str_slice_test)
for f in "${files[@]}"; do
  cmp "${copies[0]}/$f" "${copies[1]}/$f" || fail "$f differs between the two checkouts"
  for copy in "${copies[@]}"; do
    ! grep -a -q -F "$work" "$copy/$f" || fail "$copy/$f names a folder of its build"
  done
  echo "identical, no folder named: $f"
done
