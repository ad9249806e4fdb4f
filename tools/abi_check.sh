#!/usr/bin/env bash
# Holds a shared library of version VERSION to the promise made by every
# recorded release of the same major version: nothing removed or changed, and
# new functions only in a later minor version. Prints one verdict line per
# release, and abidiff's report under any that fails; exits 1 if one fails.
# Usage: tools/abi_check.sh LIBRARY VERSION [ABI_DIR]
set -euo pipefail
lib=$1 version=$2 dir=${3:-$(dirname "$0")/../abi}
IFS=. read -r major minor _ <<<"$version"

# The count abidiff's summary gives for "<N> <word>" on the line about `what`.
count() {
  sed -n "s/^$1 changes summary: .*\b\([0-9][0-9]*\) $2\b.*/\1/p" <<<"$report" | head -1
}

checked=0 failed=0
for abi in "$dir"/str_slice-*.abi; do
  [ -e "$abi" ] || continue
  recorded=$(basename "$abi" .abi)
  recorded=${recorded#str_slice-}
  IFS=. read -r rec_major rec_minor _ <<<"$recorded"
  [ "$rec_major" = "$major" ] || continue
  checked=$((checked + 1))
  status=0
  report=$(abidiff --no-show-locs "$abi" "$lib" 2>&1) || status=$?
  problem=
  if ((status & 3)); then
    problem="abidiff could not compare (status $status)"
  elif ((status & 8)); then
    problem="incompatible change"
  elif ((status & 4)); then
    removed=$(($(count Functions Removed) + $(count Variables Removed)))
    changed=$(($(count Functions Changed) + $(count Variables Changed)))
    added=$(($(count Functions Added) + $(count Variables Added)))
    if ((removed > 0 || changed > 0)); then
      problem="$removed removed, $changed changed"
    elif ((added > 0 && minor <= rec_minor)); then
      problem="$added added, but $version is no later minor version than $recorded"
    fi
  fi
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    echo "ABI $version against $recorded: BROKEN: $problem"
    sed 's/^/  /' <<<"$report"
  else
    echo "ABI $version against $recorded: kept$([ $((status & 4)) -ne 0 ] && echo ', with additions' || true)"
  fi
done
if ((checked == 0)); then
  echo "ABI $version: no release of major version $major is recorded in $dir"
fi
((failed == 0))
