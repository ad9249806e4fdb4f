#!/usr/bin/env bash
# Makes a release of the version CMakeLists.txt names, in build/release/VERSION:
# the source tarball, the .tar.gz of the install tree, the Debian packages
# (where dpkg-deb exists) and SHA256SUMS, after every check has passed, and
# prints the ABI verdict against every recorded release. Uploads nothing.
# RELEASE_SKIP_CHECKS=1 leaves out tests/run_all.sh (for a dry run only).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^  VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no VERSION line in CMakeLists.txt" >&2; exit 1; }
step() { printf '\n=== %s\n' "$*"; }

step "str_slice $version: changelog"
tools/check_changelog.sh "$version"

if [ "${RELEASE_SKIP_CHECKS:-0}" != 1 ]; then
  step "every check"
  tests/run_all.sh
fi

step "ABI against every recorded release"
work=build/release/work
rm -rf "$work" && mkdir -p "$work"
lib=$(tools/build_shared_with_debug_info.sh "$PWD" "$work/abi")
if ! tools/abi_check.sh "$lib" "$version" | tee "$work/abi-verdict.txt"; then
  echo "the ABI promise is broken: no release" >&2
  exit 1
fi
[ -e "abi/str_slice-$version.abi" ] ||
  echo "note: record this release's ABI once it is out: tools/record_abi.sh $version"

step "packages"
cmake --preset package --fresh -B "$work/package" >"$work/configure.log"
grep 'no .deb' "$work/configure.log" || true
cmake --build "$work/package" --target package package_source

out=build/release/$version
rm -rf "$out" && mkdir -p "$out"
cp "$work"/package/*.tar.gz "$out/"
cp "$work"/package/*.deb "$out/" 2>/dev/null || true
cp "$work/abi-verdict.txt" "$out/"
(cd "$out" && sha256sum -- *.tar.gz $(ls -- *.deb 2>/dev/null) >SHA256SUMS)

step "release $version in $out"
(cd "$out" && ls -l)
echo
cat "$out/abi-verdict.txt"
