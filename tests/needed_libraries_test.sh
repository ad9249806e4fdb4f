#!/usr/bin/env bash
# The program needs the C library alone: no C++ runtime, no libm, no libgcc_s,
# which would only slow every start. Usage: needed_libraries_test.sh PROGRAM
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -x 'libstr_slice\.so\.[0-9]*' | tr '\n' ' ')
echo "NEEDED, besides our own library: $needed"
[ "$needed" = "libc.so.6 " ]
