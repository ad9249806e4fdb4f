#!/usr/bin/env bash
# A Windows program or DLL imports system DLLs alone (and, where it is told,
# ours): no C++ runtime, no libgcc, no winpthread to ship beside it.
# Usage: imported_dlls_test.sh OBJDUMP FILE [ALSO_ALLOWED...]
set -euo pipefail
objdump=$1 file=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
imports=$("$objdump" -p "$file" | sed -n 's/^\tDLL Name: //p' | sort -f)
[ -n "$imports" ] || fail "$file imports nothing: not a PE file?"
while read -r dll; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *)
      allowed=0
      for also in "$@"; do [ "${dll,,}" = "${also,,}" ] && allowed=1; done
      ((allowed)) || fail "$(basename "$file") imports $dll"
      ;;
  esac
done <<<"$imports"
echo "$(basename "$file") imports: $(tr '\n' ' ' <<<"$imports")"
