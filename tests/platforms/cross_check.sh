#!/usr/bin/env bash
# Builds the program, the library and the checks for another target with
# Debian's cross toolchain and runs the checks under its emulator (qemu-user or
# Wine), warnings as errors. GoogleTest is built for the target from Debian's
# own source (/usr/src/googletest, package libgtest-dev).
# Usage: tests/platforms/cross_check.sh TARGET, a name from cmake/toolchains/
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:?usage: tests/platforms/cross_check.sh TARGET}
toolchain=$PWD/cmake/toolchains/$target.cmake
[ -f "$toolchain" ] || { echo "no toolchain file $toolchain" >&2; exit 1; }
work=$PWD/build/cross/$target
rm -rf "$work" && mkdir -p "$work"

# Wine keeps its own prefix here, made on first use, quiet.
export WINEPREFIX=$PWD/build/cross/wine-prefix WINEDEBUG=-all

quietly() {
  "$@" >"$work/last.log" 2>&1 || { cat "$work/last.log" >&2; echo "FAIL: $*" >&2; exit 1; }
}
quietly cmake -S /usr/src/googletest -B "$work/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/gtest" -DBUILD_GMOCK=OFF
quietly cmake --build "$work/googletest" -j 2
quietly cmake --install "$work/googletest"

cmake -S . -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DSTR_SLICE_CHECKS=ON -DSTR_SLICE_WERROR=ON -DGTest_DIR="$work/gtest/lib/cmake/GTest" |
  grep 'str_slice:' || true
cmake --build "$work/build" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
# Wine makes its prefix on first use; two programs starting at once on a new
# prefix race for it, so it is made here, before the checks run side by side.
wine=$(sed -n 's/^STR_SLICE_WINE:FILEPATH=//p' "$work/build/CMakeCache.txt")
if [ -n "$wine" ]; then
  quietly "$wine" wineboot --init
  wineserver=$(command -v wineserver || ls "$(dirname "$wine")"/wineserver* | head -1)
  quietly "$wineserver" -w
  # One server for the whole run: left to itself, it ends whenever no program
  # runs, and a program that starts just then may find it going.
  "$wineserver" -p
  trap '"$wineserver" -k 2>/dev/null || true' EXIT
fi
ctest --test-dir "$work/build" --output-on-failure -j 2
