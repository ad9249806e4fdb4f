#!/usr/bin/env bash
# Builds the benchmark, runs it and prints the ratio table. Extra arguments go
# to the benchmark binary (for example --benchmark_min_time=0.01 for a quick run).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
result=build/bench/result.json
build/bench/bench/str_slice_bench --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$result" --benchmark_out_format=json "$@" >/dev/null
python3 bench/ratios.py "$result"
