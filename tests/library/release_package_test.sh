#!/usr/bin/env bash
# What a release is made of, made as the README says and checked as a user and
# a distribution would take it: the two Debian packages (names, fields, files,
# owners, modes, lintian), installed into a scratch root and built against
# through pkg-config and find_package; the CMake package's version rule; and
# the source tarball, which holds exactly the tracked files and builds and
# passes, unpacked outside any git work tree, with the README's first command.
# Usage: release_package_test.sh SOURCE_DIR SCRATCH_DIR C_COMPILER CXX_COMPILER VERSION
set -euo pipefail
src=$1 work=$2 cc=$3 cxx=$4 version=$5
consumer=$src/tests/library/consumer

# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
rm -rf "$work" && mkdir -p "$work"
compilers=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")

build=$work/build
quiet cmake -S "$src" -B "$build" "${compilers[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_SHARED_LIBS=ON -DSTR_SLICE_STATIC_BESIDE_SHARED=ON \
  -DSTR_SLICE_PROGRAM=OFF
quiet cmake --build "$build" --target package package_source

arch=$(dpkg --print-architecture)
multiarch=$("$cc" -print-multiarch)
libdir=usr/lib/$multiarch
runtime=$build/libstr-slice1_${version}-1_$arch.deb
dev=$build/libstr-slice-dev_${version}-1_$arch.deb
[ -f "$runtime" ] && [ -f "$dev" ] || fail "no .deb pair in $build: $(ls "$build")"
[ -f "$build/str_slice-$version-Linux.tar.gz" ] || fail "no .tar.gz of the install tree"

# Control fields.
field() { dpkg-deb -f "$1" "$2"; }
expect_field() {
  local got
  got=$(field "$1" "$2")
  [[ $got =~ ^$3$ ]] || fail "$(basename "$1"): $2 is '$got', not /$3/"
}
for deb in "$runtime" "$dev"; do
  expect_field "$deb" Version "$version-1"
  expect_field "$deb" Architecture "$arch"
  expect_field "$deb" Maintainer '.+ <[^ ]+@[^ ]+>'
  expect_field "$deb" Priority optional
done
expect_field "$runtime" Package libstr-slice1
expect_field "$runtime" Section libs
expect_field "$runtime" Depends 'libc6 \(>= [0-9.]+\)'
expect_field "$runtime" Description 'slice C strings .*\(shared library\)'$'\n'' .*'
expect_field "$dev" Package libstr-slice-dev
expect_field "$dev" Section libdevel
expect_field "$dev" Depends "libstr-slice1 \\(= ${version//./\\.}-1\\)"
expect_field "$dev" Description 'slice C strings .*\(development files\)'$'\n'' .*'

# Files, their owners and modes: directories 755, files 644, links as links.
files() {
  dpkg-deb -c "$1" | awk '{ printf "%s %s %s%s\n", $1, $2, $6, ($7 == "->" ? " -> " $8 : "") }' |
    sed 's| \./| |; s|/$||' | sort -k3
}
expect_files() {
  local got
  got=$(files "$1")
  [ "$got" = "$2" ] || fail "$(basename "$1") holds"$'\n'"$got"$'\n'"instead of"$'\n'"$2"
}
dirs() { for d in "$@"; do echo "drwxr-xr-x root/root $d"; done; }
expect_files "$runtime" "$(
  {
    dirs usr usr/lib "$libdir" usr/share usr/share/doc usr/share/doc/libstr-slice1
    echo "lrwxrwxrwx root/root $libdir/libstr_slice.so.1 -> libstr_slice.so.$version"
    echo "-rw-r--r-- root/root $libdir/libstr_slice.so.$version"
    for f in changelog.Debian.gz changelog.gz copyright; do
      echo "-rw-r--r-- root/root usr/share/doc/libstr-slice1/$f"
    done
  } | sort -k3
)"
expect_files "$dev" "$(
  {
    dirs usr usr/include usr/lib "$libdir" "$libdir/cmake" "$libdir/cmake/str_slice" \
      "$libdir/pkgconfig" usr/share usr/share/doc usr/share/doc/libstr-slice-dev usr/share/man \
      usr/share/man/man3
    echo "-rw-r--r-- root/root usr/include/str_slice.h"
    echo "-rw-r--r-- root/root usr/include/str_slice.hpp"
    for f in config config-version {shared,static}-targets{,-release}; do
      echo "-rw-r--r-- root/root $libdir/cmake/str_slice/str_slice-$f.cmake"
    done
    echo "-rw-r--r-- root/root $libdir/libstr_slice.a"
    echo "lrwxrwxrwx root/root $libdir/libstr_slice.so -> libstr_slice.so.1"
    echo "-rw-r--r-- root/root $libdir/pkgconfig/str_slice.pc"
    echo "-rw-r--r-- root/root $libdir/pkgconfig/str_slice-static.pc"
    for f in changelog.Debian.gz changelog.gz copyright; do
      echo "-rw-r--r-- root/root usr/share/doc/libstr-slice-dev/$f"
    done
    echo "-rw-r--r-- root/root usr/share/man/man3/str_slice.3.gz"
    echo "-rw-r--r-- root/root usr/share/man/man3/str_span.3.gz"
    echo "-rw-r--r-- root/root usr/share/man/man3/str_head.3.gz"
    echo "-rw-r--r-- root/root usr/share/man/man3/str_count.3.gz"
    while read -r name page; do
      echo "lrwxrwxrwx root/root usr/share/man/man3/$name.3.gz -> $page.3.gz"
    done < <(man_links "$src")
  } | sort -k3
)"
copyright=$(dpkg-deb --fsys-tarfile "$dev" | tar -xO ./usr/share/doc/libstr-slice-dev/copyright)
grep -q 'Permission is hereby granted' <<<"$copyright" || fail "the copyright file holds no licence"
dpkg-deb -e "$runtime" "$work/control"
grep -qx 'activate-noawait ldconfig' "$work/control/triggers" || fail "no ldconfig trigger"
for script in postinst postrm; do
  [ ! -e "$work/control/$script" ] || fail "a $script beside the trigger:"$'\n'"$(cat "$work/control/$script")"
done
# Installed and removed in a scratch dpkg database: nothing is left behind
# (a postrm would keep the package in the "rc" state until purged).
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
touch "$dpkg_root/var/lib/dpkg/status"
dpkg_in() { dpkg --root="$dpkg_root" --force-not-root --log=/dev/null "$@"; }
quiet dpkg_in --force-depends -i "$runtime" "$dev"
quiet dpkg_in -r libstr-slice-dev libstr-slice1
left=$(dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -W -f='${db:Status-Abbrev}${Package}\n' 2>/dev/null || true)
[ -z "$left" ] || fail "after removal dpkg still lists:"$'\n'"$left"
echo "deb: installs, and removes leaving nothing"
grep -qx "libstr_slice 1 libstr-slice1 (>= $version-1)" "$work/control/shlibs" || fail "shlibs"

# lintian: errors fail; warnings are listed in the README.
lintian_out=$(lintian "$runtime" "$dev" 2>&1 | grep -v '^running with root privileges' || true)
echo "$lintian_out"
! grep -q '^E:' <<<"$lintian_out" || fail "lintian reports errors"

# Installed into a scratch root, built against and run.
root=$work/root
dpkg -x "$runtime" "$root"
dpkg -x "$dev" "$root"
run_consumer() {
  local result
  result=$(LD_LIBRARY_PATH=$root/$libdir "$1") || fail "$1 failed"
  [ "$result" = $'worl\nb\n\xc3\xa9l\n\xe4\xb8\xad' ] || fail "$1 printed '$result'"
  [[ " $(needed "$1")" == *" libstr_slice.so.1 "* ]] || fail "$1 is not linked to the shared library"
}
mkdir -p "$work/pkg_config"
read -ra flags <<<"$(PKG_CONFIG_PATH=$root/$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR='' \
  pkg-config --cflags --libs "str_slice >= $version")"
quiet "$cc" -o "$work/pkg_config/consumer" "$consumer/consumer.c" "${flags[@]}"
run_consumer "$work/pkg_config/consumer"
echo "deb pkg_config: ok"
quiet cmake -S "$consumer" -B "$work/find_package" "${compilers[@]}" -DROUTE=find_package_c \
  -DCMAKE_PREFIX_PATH="$root/usr"
quiet cmake --build "$work/find_package"
run_consumer "$work/find_package/consumer"
echo "deb find_package: ok"

# The version rule: a consumer asking for 1.0 takes any 1.x, one asking for
# 2.0 does not, whatever its minor.
quiet cmake -S "$consumer" -B "$work/wants_1.0" "${compilers[@]}" -DROUTE=find_package_c \
  -DCMAKE_PREFIX_PATH="$root/usr" -DWANT_VERSION=1.0
if cmake -S "$consumer" -B "$work/wants_2.0" "${compilers[@]}" -DROUTE=find_package_c \
  -DCMAKE_PREFIX_PATH="$root/usr" -DWANT_VERSION=2.0 >"$work/wants_2.0.log" 2>&1; then
  fail "a consumer asking for 2.0 found $version"
fi
grep -q "str_slice-config.cmake, version: $version" "$work/wants_2.0.log" ||
  fail "the 2.0 consumer failed for another reason:"$'\n'"$(cat "$work/wants_2.0.log")"
echo "version rule: 1.0 finds $version, 2.0 does not"

# The source tarball: the tracked files, nothing more; unpacked outside any
# git work tree it builds and passes with the README's first command.
tarball=$build/str_slice-$version.tar.gz
[ -f "$tarball" ] || fail "no source tarball"
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
  packed=$(tar -tzf "$tarball" | grep -v '/$' | sed "s|^str_slice-$version/||" | LC_ALL=C sort)
  tracked=$(git -C "$src" ls-files | LC_ALL=C sort)
  [ "$packed" = "$tracked" ] || fail "the source tarball differs from the tracked files:"$'\n'"$(
    diff <(echo "$packed") <(echo "$tracked") || true)"
fi
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
tar -C "$outside" -xzf "$tarball"
(
  cd "$outside/str_slice-$version"
  ! git rev-parse --git-dir >/dev/null 2>&1 || fail "the unpacked tarball is inside a git work tree"
  export CC=$cc CXX=$cxx
  quiet cmake --preset default
  quiet cmake --build --preset default
  build/default/str_slice_test | tail -1 | grep -qx 'Pass: 2, fail: 0, skip: 0.' ||
    fail "the program from the tarball did not pass"
  [ "$(tests/list_sources.sh)" = "$(find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print |
    sed 's|^\./||' | LC_ALL=C sort)" ] ||
    fail "tests/list_sources.sh lists other files outside git"
  [ -n "$(tests/list_sources.sh)" ] || fail "tests/list_sources.sh lists nothing outside git"
)
echo "source tarball: builds and passes outside git"
echo "the release is as it should be"
