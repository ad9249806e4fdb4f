#!/usr/bin/env bash
# The library as a Windows DLL: built and installed with the MinGW-w64
# toolchain, it exports exactly the names in str_slice.exports and imports
# system DLLs alone; its import library sits in lib/ and the DLL in bin/; a
# consumer finds it through find_package and through pkg-config, and runs
# under Wine. Usage: windows_dll_test.sh SOURCE_DIR SCRATCH_DIR TOOLCHAIN_FILE OBJDUMP
set -euo pipefail
src=$1 work=$2 toolchain=$3 objdump=$4
consumer=$src/tests/library/consumer
# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix

quiet cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_SHARED_LIBS=ON \
  -DSTR_SLICE_PROGRAM=OFF -DSTR_SLICE_WERROR=ON
quiet cmake --build "$work/build"
quiet cmake --install "$work/build" --prefix "$prefix"
dll=$prefix/bin/libstr_slice.dll
[ -f "$dll" ] || fail "no DLL in bin/: $(cd "$prefix" && find . -type f)"
[ -f "$prefix/lib/libstr_slice.dll.a" ] || fail "no import library in lib/"

# The export table's names, against str_slice.exports.
exports=$("$objdump" -p "$dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
want=$(grep -E '^[A-Za-z_]' "$src/src/str_slice.exports" | sort | tr '\n' ' ')
[ "$exports" = "$want" ] || fail "the DLL exports '$exports', not '$want'"
echo "exports: $exports"
"$src/tests/program/imported_dlls_test.sh" "$objdump" "$dll"

run() {
  local result
  result=$(WINEPATH=$prefix/bin WINEDEBUG=-all "$STR_SLICE_WINE" "$1" | tr -d '\r') ||
    fail "$1 failed under Wine"
  [ "$result" = $'worl\nb\n\xc3\xa9l\n\xe4\xb8\xad' ] || fail "$1 printed '$result'"
}
quiet cmake -S "$consumer" -B "$work/find_package" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DROUTE=find_package_c -Dstr_slice_DIR="$prefix/lib/cmake/str_slice"
quiet cmake --build "$work/find_package"
run "$work/find_package/consumer.exe"
"$src/tests/program/imported_dlls_test.sh" "$objdump" "$work/find_package/consumer.exe" \
  libstr_slice.dll
echo "find_package: ok"

cc=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$work/find_package/CMakeCache.txt")
[ -n "$cc" ] || cc=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' \
  "$work/find_package"/CMakeFiles/*/CMakeCCompiler.cmake)
read -ra flags <<<"$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --cflags --libs str_slice)"
quiet "$cc" -o "$work/pkg_config.exe" "$consumer/consumer.c" "${flags[@]}"
run "$work/pkg_config.exe"
echo "pkg-config: ok"
