#!/usr/bin/env bash
# Every check of the project, each from a clean build; stops at the first failure.
# FUZZ_SECONDS sets how long the fuzzer runs (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step says when it starts, in seconds since the run began.
step() { printf '\n=== [%4d s] %s\n' "$SECONDS" "$*"; }

# What the checks need, from Debian's packages; whatever is missing is installed.
packages=(cmake g++ clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev
  libbenchmark-dev libglib2.0-dev libutf8proc-dev libicu-dev valgrind python3 git pkg-config
  mandoc hyperfine binutils abigail-tools dpkg-dev lintian python3-matplotlib unicode-data
  mingw-w64 wine64 qemu-user g++-arm-linux-gnueabihf g++-aarch64-linux-gnu g++-s390x-linux-gnu lld llvm
  libsimdjson-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js compares the clusters with ICU's; one may be installed outside Debian's
# packages, as it is here, with an ICU newer than Debian's.
command -v node >/dev/null || missing+=(nodejs)
if ((${#missing[@]})); then
  step "installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

mapfile -t sources < <(tests/list_sources.sh)

step "format: the tree follows .clang-format"
clang-format --dry-run --Werror "${sources[@]}"

step "GCC build, warnings as errors, all checks"
cmake --workflow --preset check --fresh

step "Clang build, warnings as errors, all checks"
cmake --workflow --preset check-clang --fresh

step "AddressSanitizer and UndefinedBehaviorSanitizer, all checks"
cmake --workflow --preset sanitize --fresh

step "STR_SLICE_GREATEST_INCLUDE_DIR selects the runner header from another folder"
alt=build/alt-greatest
rm -rf "$alt" && mkdir -p "$alt/include"
cp runner/greatest.h "$alt/include/"
cmake -S . -B "$alt/build" -DSTR_SLICE_GREATEST_INCLUDE_DIR="$PWD/$alt/include" \
  -DSTR_SLICE_WERROR=ON >/dev/null
cmake --build "$alt/build" >/dev/null
grep -q -- "-I$PWD/$alt/include" "$alt/build/compile_commands.json"
if grep -q -- "-I$PWD/runner" "$alt/build/compile_commands.json"; then
  echo "runner/ is still on the include path" >&2
  exit 1
fi
"$alt/build/str_slice_test" | tail -1 | grep -qx 'Pass: 2, fail: 0, skip: 0.'
echo "built and passed against $alt/include/greatest.h"

for target in mingw-w64-x86_64 arm-linux-gnueabihf aarch64-linux-gnu s390x-linux-gnu; do
  step "cross target $target: built with warnings as errors, checked under its emulator"
  tests/platforms/cross_check.sh "$target"
done

step "macOS: the program and the shared library link for Darwin (nothing runs)"
tests/platforms/darwin_link_check.sh

step "benchmark: builds and runs briefly (no time is asserted)"
cmake --preset bench --fresh >/dev/null
cmake --build --preset bench
build/bench/bench/str_slice_bench --benchmark_min_time=0.001 \
  --benchmark_out=build/bench/smoke.json --benchmark_out_format=json >/dev/null
python3 bench/ratios.py build/bench/smoke.json
build/bench/bench/str_slice_utf8_bench --benchmark_min_time=0.001 \
  --benchmark_out=build/bench/utf8_smoke.json --benchmark_out_format=json >/dev/null
python3 bench/utf8_ratios.py build/bench/utf8_smoke.json
build/bench/bench/str_slice_graphemes_bench --benchmark_min_time=0.001 \
  '--benchmark_filter=str_slice_graphemes|(utf8proc|icu)/.*/bytes:(64|1024|65536|1048576)$' \
  --benchmark_out=build/bench/graphemes_smoke.json --benchmark_out_format=json >/dev/null
python3 bench/graphemes_ratios.py build/bench/graphemes_smoke.json
build/bench/bench/str_heads_counts_bench --benchmark_min_time=0.001 \
  --benchmark_out=build/bench/heads_counts_smoke.json --benchmark_out_format=json >/dev/null
python3 bench/heads_counts_ratios.py build/bench/heads_counts_smoke.json
build/bench/bench/str_scripts_bench --benchmark_min_time=0.001 \
  '--benchmark_filter=bytes:(64|256|1048576)$' \
  --benchmark_out=build/bench/scripts_smoke.json --benchmark_out_format=json >/dev/null
python3 bench/scripts_ratios.py build/bench/scripts_smoke.json
RUNS=20 bench/startup.sh
# The charts, from this brief run, into the build folder: docs/ keeps the measured ones.
rm -rf build/bench/charts
bench/plot.py build/bench/charts build/bench/smoke.json build/bench/utf8_smoke.json \
  build/bench/graphemes_smoke.json build/startup/startup.json
for chart in bytes characters walks graphemes headline startup; do
  [ -s "build/bench/charts/bench-$chart.png" ] || { echo "no chart bench-$chart.png" >&2; exit 1; }
done
echo "charts drawn: build/bench/charts"

step "fuzz: ${FUZZ_SECONDS:-60} s against the model"
cmake --preset fuzz --fresh >/dev/null
cmake --build --preset fuzz
# New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
rm -rf build/fuzz/corpus build/fuzz/findings
mkdir -p build/fuzz/corpus build/fuzz/findings
build/fuzz/fuzz/str_slice_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/findings/ build/fuzz/corpus fuzz/corpus

step "clang-tidy"
# Each file against the build that compiles it, two at a time.
tidy() {
  local db=$1
  shift
  printf '%s\n' "$@" | xargs -P 2 -n 1 clang-tidy -p "$db" --quiet
}
# Windows-only sources have no compile command here; the MinGW build checks them.
mapfile -t linux_tests < <(ls tests/*/*.cpp | grep -v '_windows\.cpp$')
tidy build/check-clang src/str_slice.cpp src/str_slice_utf8.cpp src/str_slice_graphemes.cpp \
  src/str_heads_tails.cpp src/str_counts.cpp \
  src/utf8_walk.cpp src/grapheme_walk.cpp main.cpp src/kernels/*.cpp "${linux_tests[@]}"
tidy build/bench bench/*.cpp
tidy build/fuzz fuzz/*.cpp

step "all checks passed"
