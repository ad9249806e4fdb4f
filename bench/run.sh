#!/usr/bin/env bash
# Builds the five benchmarks, runs each case five times (the cluster one
# three) in random order, so that a noisy spell spreads over every case and the
# fastest run of each stands, measures start-up, prints the ratio tables and goals, and draws the
# charts into docs/ from this same run (bench/plot.py). Extra arguments go to
# every benchmark binary (for example --benchmark_min_time=0.01 for a quick
# run); RUNS goes to startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
# The cluster peers take seconds a call at 64 MiB and no goal looks there:
# they run up to 1 MiB, three times each.
declare -A only=([str_slice_graphemes_bench]='--benchmark_filter=str_slice_graphemes|(utf8proc|icu)/.*/bytes:(64|1024|65536|1048576)$')
declare -A repetitions=([str_slice_graphemes_bench]=3)
for bench in str_slice_bench str_slice_utf8_bench str_slice_graphemes_bench str_heads_counts_bench \
  str_scripts_bench; do
  result=build/bench/$bench.json
  "build/bench/bench/$bench" --benchmark_repetitions="${repetitions[$bench]:-5}" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    ${only[$bench]:+"${only[$bench]}"} \
    --benchmark_out="$result" --benchmark_out_format=json "$@" >/dev/null
done
echo "## start-up"
RUNS=${RUNS:-2000} bench/startup.sh
echo
echo "## bytes"
python3 bench/ratios.py build/bench/str_slice_bench.json
echo
echo "## characters"
python3 bench/utf8_ratios.py build/bench/str_slice_utf8_bench.json
echo
echo "## grapheme clusters"
python3 bench/graphemes_ratios.py build/bench/str_slice_graphemes_bench.json
echo
echo "## heads, tails, counts and validation"
python3 bench/heads_counts_ratios.py build/bench/str_heads_counts_bench.json
echo
echo "## clusters beside code points, by script"
python3 bench/scripts_ratios.py build/bench/str_scripts_bench.json
bench/plot.py docs build/bench/str_slice_bench.json build/bench/str_slice_utf8_bench.json \
  build/bench/str_slice_graphemes_bench.json build/startup/startup.json
echo
echo "charts: $(ls docs/bench-*.png | tr '\n' ' ')"
