#!/usr/bin/env bash
# Fetches Unicode's own files for a version into data/unicode-VERSION/: the
# three the cluster tables are made of and the two the cluster checks read.
# Each must name the version asked for (a UCD file on its first line, an emoji
# file on its "# Version:" line), or nothing is kept. Prints their sha256.
# SOURCE is Unicode's site (the default) or a folder holding the five files.
# Usage: tools/fetch_ucd.sh VERSION [SOURCE [DEST]]
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 3 ] || ! [[ $1 =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "usage: tools/fetch_ucd.sh VERSION [SOURCE [DEST]]  (VERSION as 17.0.0)" >&2
  exit 2
fi
version=$1
major_minor=${version%.*}
source=${2:-https://www.unicode.org/Public}
dest=${3:-$(cd "$(dirname "$0")/.." && pwd)/data/unicode-$version}
# Each file, and where it lies under Unicode's Public folder.
declare -A remote=(
  [GraphemeBreakProperty.txt]=$version/ucd/auxiliary
  [GraphemeBreakTest.txt]=$version/ucd/auxiliary
  [DerivedCoreProperties.txt]=$version/ucd
  [emoji-data.txt]=$version/ucd/emoji
  [emoji-test.txt]=emoji/$major_minor
)

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
for name in "${!remote[@]}"; do
  if [ -d "$source" ]; then
    cp "$source/$name" "$staging/$name"
  else
    curl --fail --silent --show-error --location -o "$staging/$name" \
      "$source/${remote[$name]}/$name"
  fi
  first=$(head -n 1 "$staging/$name" | tr -d '\r')
  case $name in
    emoji-*)
      [ "$first" = "# $name" ] &&
        sed -n '/^[^#]/q; p' "$staging/$name" | tr -d '\r' | grep -qx "# Version: $major_minor" ||
        { echo "$name does not name Unicode $major_minor on its Version line" >&2; exit 1; } ;;
    *)
      [ "$first" = "# ${name%.txt}-$version.txt" ] ||
        { echo "$name names '$first' on its first line, not version $version" >&2; exit 1; } ;;
  esac
done
mkdir -p "$dest"
for name in "${!remote[@]}"; do
  mv "$staging/$name" "$dest/$name"
done
(cd "$dest" && sha256sum "${!remote[@]}" | LC_ALL=C sort -k2)
