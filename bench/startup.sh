#!/usr/bin/env bash
# What one run of the program costs beside an empty C program, for GCC and
# Clang: whole-process instructions (callgrind, repeatable) and wall time over
# repeated runs (hyperfine, no shell, after warm-up runs; the ratio of medians,
# which a few slow runs on a shared machine do not move).
# RUNS sets hyperfine's runs per command (default 1000). The figures also go to
# build/startup/startup.json, for bench/plot.py.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-1000}
out=build/startup
mkdir -p "$out"

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

records=()
echo "| compiler | instructions: program | empty C program | ratio | wall time: program / empty |"
echo "|---|---|---|---|---|"
for pair in gcc:g++ clang:clang++; do
  cc=${pair%%:*} cxx=${pair##*:}
  # README's build of the program, with this compiler.
  CC=$cc CXX=$cxx cmake -S . -B "$out/$cc" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$out/$cc" --target str_slice_test >/dev/null
  program=$out/$cc/str_slice_test
  empty=$out/$cc/empty
  echo 'int main(void) { return 0; }' >"$out/empty.c"
  "$cc" -O2 -o "$empty" "$out/empty.c"

  program_count=$(instructions "$program")
  empty_count=$(instructions "$empty")
  hyperfine -N --warmup 50 --runs "$runs" --export-json "$out/$cc.json" \
    "$empty" "$program" >/dev/null 2>&1
  wall=$(python3 - "$out/$cc.json" <<'PY'
import json, sys
empty, program = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{program / empty:.2f} ({program * 1e6:.0f} us / {empty * 1e6:.0f} us)")
PY
)
  ratio=$(python3 -c "print(f'{$program_count / $empty_count:.2f}')")
  echo "| $cc | $program_count | $empty_count | $ratio | $wall |"
  records+=("$(python3 - "$out/$cc.json" "$cc" "$program_count" "$empty_count" <<'PY'
import json, sys
path, cc, program, empty = sys.argv[1:]
empty_s, program_s = (r["median"] for r in json.load(open(path))["results"])
print(json.dumps({"compiler": cc,
                  "program": {"instructions": int(program), "median_us": program_s * 1e6},
                  "empty": {"instructions": int(empty), "median_us": empty_s * 1e6}}))
PY
)")
done
(IFS=,; echo "[${records[*]}]") >"$out/startup.json"
