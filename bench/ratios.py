#!/usr/bin/env python3
"""Turns str_slice_bench's JSON output into the ratio table and the goals."""
import sys

from bench_results import load, size_name, span_rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ratios.py RESULT.json")
    t, repeated = load(sys.argv[1])
    lengths = sorted({key[2] for key in t})
    largest = lengths[-1]

    print("| string | prefix: str_slice | prefix: naive / str_slice "
          "| whole: str_slice / floor | suffix: str_slice / floor "
          "| whole: std::string / str_slice | whole: strndup / str_slice "
          "| suffix: str_slice_n | whole: str_slice_n / copy |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in lengths:
        print(f"| {size_name(n)} | {t['prefix', 'str_slice', n]:.1f} ns "
              f"| {t['prefix', 'naive', n] / t['prefix', 'str_slice', n]:.1f} "
              f"| {t['whole', 'str_slice', n] / t['whole', 'floor', n]:.2f} "
              f"| {t['suffix', 'str_slice', n] / t['suffix', 'floor', n]:.2f} "
              f"| {t['whole', 'std_string', n] / t['whole', 'str_slice', n]:.2f} "
              f"| {t['whole', 'strndup', n] / t['whole', 'str_slice', n]:.2f} "
              f"| {t['suffix', 'str_slice_n', n]:.1f} ns "
              f"| {t['whole', 'str_slice_n', n] / t['whole', 'copy', n]:.2f} |")

    print()
    print("| string | prefix: str_slice | str_span | span saves "
          "| prefix: str_slice_n | str_span_n | span saves |")
    print("|---|---|---|---|---|---|---|")
    pairs = (("str_slice", "str_span"), ("str_slice_n", "str_span_n"))
    rows = span_rows(t, lambda impl, n: ("prefix", impl, n), pairs, lengths)
    for n, cells in zip(lengths, rows):
        print(f"| {size_name(n)} | " + " | ".join(cells) + " |")

    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return
    prefix_gain = t["prefix", "naive", largest] / t["prefix", "str_slice", largest]
    worst = max(t[shape, "str_slice", n] / t[shape, "floor", n]
                for shape in ("whole", "suffix") for n in lengths)
    print(f"goal: 16-byte prefix of {size_name(largest)} at least 1000x faster than naive: "
          f"{prefix_gain:.0f}x, {'met' if prefix_gain >= 1000 else 'NOT met'}")
    print(f"goal: whole and suffix slices within 1.1x of the floor: worst {worst:.2f}x, "
          f"{'met' if worst <= 1.1 else 'NOT met'}")
    small = 64
    suffix_growth = t["suffix", "str_slice_n", largest] / t["suffix", "str_slice_n", small]
    print(f"goal: str_slice_n's 16-byte suffix of {size_name(largest)} within 4x of one of "
          f"{size_name(small)}: {suffix_growth:.2f}x, {'met' if suffix_growth <= 4 else 'NOT met'}")
    worst_n = max(t["whole", "str_slice_n", n] / t["whole", "copy", n] for n in lengths)
    print(f"goal: str_slice_n's whole slice within 1.1x of malloc + memcpy: worst {worst_n:.2f}x, "
          f"{'met' if worst_n <= 1.1 else 'NOT met'}")


if __name__ == "__main__":
    main()
