#!/usr/bin/env python3
"""Turns str_slice_graphemes_bench's JSON output into the ratio table and the goals."""
import sys

from bench_results import load, size_name

KINDS = ("ascii", "combining", "cjk", "emoji")
OURS = ("str_slice_graphemes", "str_slice_graphemes_n")


def verdict(ok):
    return "met" if ok else "NOT met"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: graphemes_ratios.py RESULT.json")
    t, repeated = load(sys.argv[1])
    sizes = sorted({key[3] for key in t})
    small, mid, largest = 64, 1 << 20, sizes[-1]

    print("| text | prefix: str_slice_graphemes | suffix: str_slice_graphemes_n "
          "| whole: str_slice_graphemes | whole: _n / utf8proc | whole: _n / ICU "
          "| suffix: utf8proc | suffix: ICU |")
    print("|---|---|---|---|---|---|---|---|")
    for kind in KINDS:
        for n in sizes:
            whole = t["whole", "str_slice_graphemes_n", kind, n]
            print(f"| {kind} {size_name(n)} "
                  f"| {t['prefix', 'str_slice_graphemes', kind, n]:.1f} ns "
                  f"| {t['suffix', 'str_slice_graphemes_n', kind, n]:.1f} ns "
                  f"| {t['whole', 'str_slice_graphemes', kind, n]:.0f} ns "
                  f"| {whole / t['whole', 'utf8proc', kind, n]:.3f} "
                  f"| {whole / t['whole', 'icu', kind, n]:.3f} "
                  f"| {t['suffix', 'utf8proc', kind, n]:.0f} ns "
                  f"| {t['suffix', 'icu', kind, n]:.0f} ns |")

    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return
    growth = max(t[shape, impl, kind, largest] / t[shape, impl, kind, small]
                 for shape, impl in (("prefix", OURS[0]), ("prefix", OURS[1]), ("suffix", OURS[1]))
                 for kind in KINDS)
    print(f"goal: 16-cluster prefix (both forms) and str_slice_graphemes_n's 16-cluster suffix "
          f"of {size_name(largest)} within 4x of {size_name(small)}: worst {growth:.2f}x, "
          f"{verdict(growth <= 4)}")
    for peer, limit in (("utf8proc", 0.25), ("icu", 0.1)):
        worst = max(t["whole", impl, kind, mid] / t["whole", peer, kind, mid]
                    for impl in OURS for kind in KINDS)
        print(f"goal: whole text at {size_name(mid)} at most {limit}x {peer}: worst {worst:.3f}x, "
              f"{verdict(worst <= limit)}")


if __name__ == "__main__":
    main()
