#!/usr/bin/env bash
# Records the ABI of a release: the shared library of COMMIT (default HEAD),
# built with debug information, as abidw sees it, in abi/str_slice-VERSION.abi.
# The file names no folder of this machine. Usage: tools/record_abi.sh VERSION [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:?usage: tools/record_abi.sh VERSION [COMMIT]}
commit=${2:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
git archive "$commit" | tar -x -C "$work/src"
declared=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' "$work/src/CMakeLists.txt")
[ "$declared" = "$version" ] || { echo "$commit is version $declared, not $version" >&2; exit 1; }
lib=$(tools/build_shared_with_debug_info.sh "$work/src" "$work/build")
mkdir -p abi
abidw --no-corpus-path --no-comp-dir-path --short-locs --out-file "abi/str_slice-$version.abi" "$lib"
if grep -q -e "$work" abi/"str_slice-$version.abi"; then
  echo "abi/str_slice-$version.abi names the build folder" >&2
  exit 1
fi
echo "recorded abi/str_slice-$version.abi from $(git rev-parse --short "$commit")"
