#!/usr/bin/env bash
# The program needs the C library alone: no C++ runtime, no libm, no libgcc_s,
# which would only slow every start. Usage: needed_libraries_test.sh PROGRAM
set -euo pipefail
# shellcheck source=../support/check_helpers.sh
source "$(dirname "$0")/../support/check_helpers.sh"
others=$(needed "$1" | sed 's/libstr_slice\.so\.[0-9]* //')
echo "NEEDED, besides our own library: $others"
[ "$others" = "libc.so.6 " ]
