#!/usr/bin/env bash
# Fails, in one line, when CHANGELOG.md has no section for VERSION
# ("## VERSION - YYYY-MM-DD"). Usage: tools/check_changelog.sh VERSION [CHANGELOG]
set -euo pipefail
version=${1:?usage: tools/check_changelog.sh VERSION [CHANGELOG]}
changelog=${2:-$(dirname "$0")/../CHANGELOG.md}
if ! grep -qE "^## ${version//./\\.} - [0-9]{4}-[0-9]{2}-[0-9]{2}\$" "$changelog"; then
  echo "CHANGELOG.md has no section for version $version" >&2
  exit 1
fi
