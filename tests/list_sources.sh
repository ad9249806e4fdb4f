#!/usr/bin/env bash
# The project's C and C++ sources, one a line: the files git tracks in a work
# tree, every such file outside build folders elsewhere (an unpacked tarball).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
  git ls-files '*.c' '*.cpp' '*.h' '*.hpp'
else
  find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print |
    sed 's|^\./||' | LC_ALL=C sort
fi
