#!/usr/bin/env bash
# The public headers as a compiler sees them: a dropped copy is refused under
# -Werror=unused-result (and allowed with STR_SLICE_NO_ATTRIBUTES), the C++
# header says plainly that it needs C++17 and that C wants str_slice.h, and
# the version macros say VERSION.
# Usage: header_test.sh C_COMPILER CXX_COMPILER INCLUDE_DIR SCRATCH_DIR VERSION
set -euo pipefail
cc=$1 cxx=$2 include=$3 work=$4 version=$5
# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
rm -rf "$work" && mkdir -p "$work"

# Compiling FILE with the arguments after it must fail, saying PATTERN.
expect_refused() {
  local pattern=$1 what=$2
  shift 2
  # An object, not -fsyntax-only: GCC finds unused results only as it generates code.
  if "$@" -I"$include" -c -o "$work/out.o" >"$work/said" 2>&1; then
    fail "$what: compiled"
  fi
  grep -q -E "$pattern" "$work/said" || fail "$what: refused, but not for this:"$'\n'"$(cat "$work/said")"
  echo "$what: refused"
}

cat >"$work/dropped.c" <<'C'
#include <stdlib.h>
#include "str_slice.h"
int main(void) {
#ifdef USE_IT
    free(str_slice_graphemes("ab", 0, 1));
#else
    str_slice_graphemes("ab", 0, 1);
#endif
    return 0;
}
C
strict=(-Wall -Wextra -Wpedantic -Werror)
expect_refused "unused-result|nodiscard" "a dropped copy, C11" \
  "$cc" -std=c11 "${strict[@]}" -Werror=unused-result "$work/dropped.c"
quiet "$cc" -std=c11 "${strict[@]}" -Werror=unused-result -DUSE_IT -I"$include" -c -o "$work/out.o" \
  "$work/dropped.c"
quiet "$cc" -std=c11 "${strict[@]}" -Werror=unused-result -DSTR_SLICE_NO_ATTRIBUTES \
  -I"$include" -c -o "$work/out.o" "$work/dropped.c"
echo "a copy used, or STR_SLICE_NO_ATTRIBUTES: compiles"
cp "$work/dropped.c" "$work/dropped.cpp"
expect_refused "unused-result|nodiscard" "a dropped copy, C++17" \
  "$cxx" -std=c++17 "${strict[@]}" "$work/dropped.cpp"

echo '#include "str_slice.hpp"' >"$work/view.cpp"
expect_refused "str_slice.hpp needs C\+\+17 or later" "str_slice.hpp under C++14" \
  "$cxx" -std=c++14 "$work/view.cpp"
cp "$work/view.cpp" "$work/view.c"
expect_refused "str_slice.hpp is the C\+\+ header" "str_slice.hpp from C" "$cc" -std=c11 "$work/view.c"

cat >"$work/version.c" <<'C'
#include <stdio.h>
#include "str_slice.h"
#if STR_SLICE_VERSION_NUMBER != STR_SLICE_VERSION_MAJOR * 10000 + STR_SLICE_VERSION_MINOR * 100 + STR_SLICE_VERSION_PATCH
#error "STR_SLICE_VERSION_NUMBER disagrees with its parts"
#endif
int main(void) {
    printf("%s %d.%d.%d\n", STR_SLICE_VERSION, STR_SLICE_VERSION_MAJOR, STR_SLICE_VERSION_MINOR,
           STR_SLICE_VERSION_PATCH);
    return 0;
}
C
quiet "$cc" -std=c99 "${strict[@]}" -I"$include" "$work/version.c" -o "$work/version"
said=$("$work/version")
[ "$said" = "$version $version" ] || fail "the version macros say '$said', not $version"
echo "the version macros say $version"
