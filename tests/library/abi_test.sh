#!/usr/bin/env bash
# The ABI promise, checked both ways: today's shared library keeps the ABI of
# every recorded release of its major version, and a library that removes a
# routine, or changes a routine's signature, is caught with the routine named.
# Usage: abi_test.sh SOURCE_DIR SCRATCH_DIR VERSION
set -euo pipefail
src=$1 work=$2 version=$3
tools=$src/tools

# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
rm -rf "$work" && mkdir -p "$work"

lib=$("$tools/build_shared_with_debug_info.sh" "$src" "$work/today")
"$tools/abi_check.sh" "$lib" "$version" "$src/abi" || fail "today's library breaks the ABI promise"
for recorded in 1.0.0 1.1.0; do
  [ -e "$src/abi/str_slice-$recorded.abi" ] || fail "the ABI of $recorded is not recorded"
done

# A copy of the tree with one edit, built and held to the same promise: it must
# fail, naming the routine. Usage: expect_broken NAME ROUTINE SED_SCRIPT FILE...
expect_broken() {
  local name=$1 routine=$2 script=$3
  shift 3
  local copy=$work/$name
  mkdir -p "$copy"
  tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  for file in "$@"; do
    sed -i "$script" "$copy/$file"
    ! cmp -s "$src/$file" "$copy/$file" || fail "$name: the edit changed nothing in $file"
  done
  local broken report
  broken=$("$tools/build_shared_with_debug_info.sh" "$copy" "$work/$name-build")
  if report=$("$tools/abi_check.sh" "$broken" "$version" "$src/abi"); then
    fail "$name: the ABI check passed"$'\n'"$report"
  fi
  grep -q "BROKEN" <<<"$report" || fail "$name: no verdict"$'\n'"$report"
  grep -q "'function .*$routine(" <<<"$report" || fail "$name: $routine not named"$'\n'"$report"
  echo "$name: caught"
  grep -m1 "BROKEN" <<<"$report"
}
expect_broken removed_routine str_slice_n '/^str_slice_n$/d' src/str_slice.exports
expect_broken changed_signature str_slice_n \
  's/str_slice_n(const char \*buf, size_t len,/str_slice_n(const char *buf, uint32_t len,/' \
  include/str_slice.h src/str_slice.cpp
echo "the ABI promise holds, and is checked"
