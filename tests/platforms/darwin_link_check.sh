#!/usr/bin/env bash
# macOS, link-checked: the program and the shared library are compiled by
# Debian's clang for x86_64-apple-macos11 and linked by ld64.lld, which takes
# Apple ld64's options and refuses GNU ones, against the stand-in SDK in
# tests/platforms/darwin-sdk. Nothing runs. It shows that configure picks
# Apple's options, that both link, that the .dylib exports exactly the names
# in str_slice.exports under an @rpath install name, and what each links to.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$PWD/build/darwin
rm -rf "$work" && mkdir -p "$work/bin"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
nm=$(command -v llvm-nm || command -v llvm-nm-14) || fail "llvm-nm not found: install Debian's llvm"
objdump=$(command -v llvm-objdump || command -v llvm-objdump-14) ||
  fail "llvm-objdump not found: install Debian's llvm"

# CMake asks sw_vers for the Mac it runs on, and gives libraries @rpath
# install names only from 10.5 on: answer as a Mac would.
printf '#!/bin/sh\necho 11.0\n' >"$work/bin/sw_vers"
chmod +x "$work/bin/sw_vers"
export PATH=$work/bin:$PATH

for kind in static shared; do
  build=$work/$kind
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/darwin-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSTR_SLICE_WERROR=ON \
    -DBUILD_SHARED_LIBS=$([ $kind = shared ] && echo ON || echo OFF) >"$build.log" 2>&1 ||
    { cat "$build.log" >&2; fail "$kind: configure"; }
  for probe in LINKER_EXPORTED_SYMBOLS_LIST LINKER_DEAD_STRIP_DYLIBS; do
    grep -q "^STR_SLICE_$probe:INTERNAL=1$" "$build/CMakeCache.txt" || fail "$kind: $probe not taken"
  done
  for refused in LINKER_AS_NEEDED LINKER_VERSION_SCRIPT; do
    grep -q "^STR_SLICE_$refused:INTERNAL=$" "$build/CMakeCache.txt" ||
      fail "$kind: the GNU option $refused was taken"
  done
  cmake --build "$build" >>"$build.log" 2>&1 || { cat "$build.log" >&2; fail "$kind: build"; }
  uses=$("$objdump" --macho --dylibs-used "$build/str_slice_test" | tail -n +2 | awk '{print $1}')
  echo "$kind: str_slice_test links to $(tr '\n' ' ' <<<"$uses")"
done

[ "$(awk 'NR > 1 {print $1}' <<<"$("$objdump" --macho --dylibs-used "$work/static/str_slice_test")")" = \
  /usr/lib/libSystem.B.dylib ] || fail "the static build's program needs more than libSystem"
version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
dylib=$work/shared/libstr_slice.$version.dylib
[ -f "$dylib" ] || fail "no $dylib"
exports=$("$nm" -gU "$dylib" | awk '{print $3}' | sed 's/^_//' | sort | tr '\n' ' ')
want=$(grep -E '^[A-Za-z_]' src/str_slice.exports | sort | tr '\n' ' ')
[ "$exports" = "$want" ] || fail "the .dylib exports '$exports', not '$want'"
echo "$(basename "$dylib") exports: $exports"
id=$("$objdump" --macho --private-headers "$dylib" | sed -n '/LC_ID_DYLIB/,/name/s/^ *name \([^ ]*\).*/\1/p')
[ "$id" = "@rpath/libstr_slice.1.dylib" ] || fail "the .dylib's install name is '$id'"
echo "install name: $id"
echo "links for macOS (x86_64), as far as a link check can show"
