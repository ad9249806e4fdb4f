#!/usr/bin/env bash
# Every check of the project, from a clean build: stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }

step "GCC build and checks"
cmake --workflow --preset check --fresh

step "Clang build and checks"
cmake --workflow --preset check-clang --fresh

step "all checks passed"
