#!/usr/bin/env bash
# Builds and installs this tree, static and shared, then builds and runs one
# consumer program against it by every route a user takes: find_package from C
# and from C++ (and as CMake 3.22 reads the package), pkg-config, and
# add_subdirectory; then a static install over a shared one in the same
# prefix, where each route must still link the kind asked for; then a parent
# project that installs a library of its own linking ours. Needs no network.
# Usage: package_test.sh SOURCE_DIR SCRATCH_DIR C_COMPILER CXX_COMPILER VERSION
set -euo pipefail
src=$1 work=$2 cc=$3 cxx=$4 version=$5
consumer=$src/tests/library/consumer

# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
compilers=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")

# The static build installs to a plain prefix; the shared one as a distribution
# would, /usr with the multiarch libdir, staged under DESTDIR.
declare -A shared_flag=([static]=OFF [shared]=ON)
multiarch=$("$cc" -print-multiarch)
rm -rf "$work" && mkdir -p "$work"
for kind in static shared; do
  echo "== $kind"
  build=$work/$kind/build
  if [ "$kind" = static ]; then
    prefix=$work/$kind/prefix libdir=lib
    quiet cmake -S "$src" -B "$build" "${compilers[@]}" -DBUILD_SHARED_LIBS=OFF
    quiet cmake --build "$build"
    quiet cmake --install "$build" --prefix "$prefix"
  else
    prefix=$work/$kind/root/usr libdir=lib/$multiarch
    quiet cmake -S "$src" -B "$build" "${compilers[@]}" -DBUILD_SHARED_LIBS=ON \
      -DCMAKE_INSTALL_PREFIX=/usr
    quiet cmake --build "$build"
    DESTDIR=$work/$kind/root quiet cmake --install "$build"
  fi

  # What is installed, and nothing more: no test program.
  libs="$libdir/libstr_slice.a $libdir/pkgconfig/str_slice-static.pc"
  if [ "$kind" = shared ]; then
    libs="$libdir/libstr_slice.so $libdir/libstr_slice.so.1 $libdir/libstr_slice.so.$version"
  fi
  want=$(printf '%s\n' include/str_slice.h include/str_slice.hpp $libs \
    "$libdir"/cmake/str_slice/str_slice-{config,config-version}.cmake \
    "$libdir"/cmake/str_slice/str_slice-$kind-{targets,targets-release}.cmake \
    "$libdir/pkgconfig/str_slice.pc" share/doc/str_slice/LICENSE share/man/man3/str_{slice,span,head,count}.3 \
    $(man_links "$src" | sed 's|^\([^ ]*\) .*|share/man/man3/\1.3|') | sort)
  got=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
  [ "$got" = "$want" ] || fail "$kind installs"$'\n'"$got"$'\n'"instead of"$'\n'"$want"

  if [ "$kind" = shared ]; then
    lib=$prefix/$libdir/libstr_slice.so.$version
    soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = libstr_slice.so.1 ] || fail "SONAME is '$soname'"
    exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
    [ "$exports" = "$(exported_names "$src")" ] || fail "the library exports '$exports'"
    [ "$(needed "$lib")" = "libc.so.6 " ] || fail "the library needs '$(needed "$lib")'"
    [ "$(readlink "$prefix/$libdir/libstr_slice.so")" = libstr_slice.so.1 ] ||
      fail "libstr_slice.so does not link to libstr_slice.so.1"
    while read -r name page; do
      [ "$(readlink "$prefix/share/man/man3/$name.3")" = "$page.3" ] ||
        fail "$name(3) is not a link to $page(3)"
    done < <(man_links "$src")
  else
    # Position-independent: it links into a consumer's own shared library.
    quiet "$cc" -shared -o "$work/static/wrapper.so" "$consumer/consumer.c" \
      -I"$prefix/include" -L"$prefix/$libdir" -lstr_slice
  fi
  want_needed="libc.so.6 $([ "$kind" = shared ] && echo "libstr_slice.so.1 " || true)"

  # Every route builds the same consumer, which prints "worl", "b", "él" and "中".
  for route in find_package_c find_package_cxx find_package_3.22 pkg_config subdirectory; do
    out=$work/$kind/$route
    case $route in
      find_package_3.22)
        # The package as CMake 3.22 reads it: no file sets, the include directory alone.
        quiet cmake -S "$consumer" -B "$out" "${compilers[@]}" -DROUTE=find_package_c \
          -DCMAKE_PREFIX_PATH="$prefix" -DAS_CMAKE=3.22.1
        quiet cmake --build "$out"
        ;;
      find_package_*)
        quiet cmake -S "$consumer" -B "$out" "${compilers[@]}" -DROUTE="$route" \
          -DCMAKE_PREFIX_PATH="$prefix"
        quiet cmake --build "$out"
        ;;
      pkg_config)
        mkdir -p "$out"
        modversion=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --modversion str_slice)
        [ "$modversion" = "$version" ] || fail "str_slice.pc says version '$modversion'"
        static=$([ "$kind" = static ] && echo --static || true)
        read -ra flags <<<"$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig \
          pkg-config $static --cflags --libs 'str_slice >= 1.3')"
        quiet "$cc" -o "$out/consumer" "$consumer/consumer.c" "${flags[@]}"
        quiet "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror -fno-exceptions -fno-rtti \
          -o "$out/view_consumer" "$consumer/view_consumer.cpp" "${flags[@]}"
        ;;
      subdirectory)
        quiet cmake -S "$consumer" -B "$out" "${compilers[@]}" -DROUTE="$route" \
          -DSTR_SLICE_SOURCE_DIR="$src" -DBUILD_SHARED_LIBS="${shared_flag[$kind]}"
        quiet cmake --build "$out"
        [ -z "$(find "$out" -name 'str_slice_test*' -type f)" ] ||
          fail "the subproject built its test program"
        grep -q '^CMAKE_BUILD_TYPE:STRING=$' "$out/CMakeCache.txt" ||
          fail "the subproject set the parent's build type"
        # Cache entries of ours carry the prefix; the rest are CMake's (CMAKE_, _) or the parent's.
        stray=$(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\):[A-Z]*=.*/\1/p' "$out/CMakeCache.txt" |
          grep -v -E '^(_|CMAKE_|STR_SLICE_|str_slice_|consumer_|ROUTE$|BUILD_SHARED_LIBS$)' || true)
        [ -z "$stray" ] || fail "unprefixed cache entries: $stray"
        ;;
    esac
    # The shared library is found where a distribution would put it.
    result=$(LD_LIBRARY_PATH=$prefix/$libdir "$out/consumer") || fail "$kind $route: consumer failed"
    [ "$result" = $'worl\nb\n\xc3\xa9l\n\xe4\xb8\xad' ] || fail "$kind $route: consumer printed '$result'"
    # The C++ header, from every route but the plain C project.
    if [[ $route != find_package_c && $route != find_package_3.22 ]]; then
      result=$(LD_LIBRARY_PATH=$prefix/$libdir "$out/view_consumer") ||
        fail "$kind $route: view_consumer failed"
      [ "$result" = $'w\xc3\xb6rl\nh\xc3\xa9\n8' ] || fail "$kind $route: view_consumer printed '$result'"
    fi
    # A C program in a C project links no C++ runtime. (Where the project has
    # C++ enabled, CMake links with the C++ driver: the project's choice.)
    case $route in
      find_package_c | find_package_3.22 | pkg_config)
        [ "$(needed "$out/consumer")" = "$want_needed" ] ||
          fail "$kind $route: consumer needs '$(needed "$out/consumer")'"
        ;;
    esac
    echo "$kind $route: ok"
  done
done

echo "== static over shared, one prefix"
# The shared install above, and a static build installed over it.
root=$work/shared/root prefix=$work/shared/root/usr libdir=lib/$multiarch
quiet cmake -S "$src" -B "$work/both/build" "${compilers[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr
quiet cmake --build "$work/both/build"
DESTDIR=$root quiet cmake --install "$work/both/build"
[ -e "$prefix/$libdir/cmake/str_slice/str_slice-shared-targets.cmake" ] ||
  fail "the static install took the shared library's CMake targets away"
# Each route links the kind it asks for: shared by default, static when asked.
expect_links() {
  local what=$1 program=$2 want=$3
  result=$(LD_LIBRARY_PATH=$prefix/$libdir "$program") || fail "$what: consumer failed"
  [ "$result" = $'worl\nb\n\xc3\xa9l\n\xe4\xb8\xad' ] || fail "$what: consumer printed '$result'"
  [ "$(needed "$program")" = "$want" ] || fail "$what: consumer needs '$(needed "$program")'"
  echo "$what: ok, needs $want"
}
for kind in default shared static; do
  out=$work/both/find_package_$kind
  quiet cmake -S "$consumer" -B "$out" "${compilers[@]}" -DROUTE=find_package_c \
    -DCMAKE_PREFIX_PATH="$prefix" -DKIND="${kind/default/}"
  quiet cmake --build "$out"
  want="libc.so.6 libstr_slice.so.1 "
  [ "$kind" != static ] || want="libc.so.6 "
  expect_links "find_package, $kind" "$out/consumer" "$want"
done
for module in str_slice str_slice-static; do
  out=$work/both/pkg_config_$module
  mkdir -p "$out"
  read -ra flags <<<"$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR='' \
    pkg-config --cflags --libs "$module = $version")"
  quiet "$cc" -o "$out/consumer" "$consumer/consumer.c" "${flags[@]}"
  want="libc.so.6 libstr_slice.so.1 "
  [ "$module" != str_slice-static ] || want="libc.so.6 "
  expect_links "pkg-config $module" "$out/consumer" "$want"
done

echo "== a parent that installs"
out=$work/parent
quiet cmake -S "$consumer" -B "$out/build" "${compilers[@]}" -DROUTE=subdirectory \
  -DSTR_SLICE_SOURCE_DIR="$src" -DPARENT_INSTALLS=ON
quiet cmake --build "$out/build"
quiet cmake --install "$out/build" --prefix "$out/prefix"
# A project of its own takes the parent's library from the install, ours with it.
mkdir -p "$out/user"
cat >"$out/user/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(user LANGUAGES C)
find_package(str_slice CONFIG REQUIRED)
include(${CMAKE_PREFIX_PATH}/lib/cmake/parent/parent-targets.cmake)
file(WRITE ${PROJECT_BINARY_DIR}/user.c "int parent_slices(void);\nint main(void) { return parent_slices() ? 0 : 1; }\n")
add_executable(user ${PROJECT_BINARY_DIR}/user.c)
target_link_libraries(user PRIVATE parent::parent_lib)
CMAKE
quiet cmake -S "$out/user" -B "$out/user/build" "${compilers[@]}" -DCMAKE_PREFIX_PATH="$out/prefix"
quiet cmake --build "$out/user/build"
"$out/user/build/user" || fail "the installed parent library failed"
echo "a parent installs its library with ours, and a user of it builds and runs"
echo "all routes passed"
