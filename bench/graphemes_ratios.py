#!/usr/bin/env python3
"""Turns str_slice_graphemes_bench's JSON output into the ratio table and the goals."""
import sys

from bench_results import load, size_name

KINDS = ("ascii", "combining", "cjk", "emoji")
OURS = ("str_slice_graphemes", "str_slice_graphemes_n")


def verdict(worst, limit):
    """How far a goal's worst case sits from its line, and whether it is met."""
    return f"{worst / limit:.0%} of the line, " + ("met" if worst <= limit else "NOT met")


def cell(t, key, fmt, over=None):
    """t[key] (divided by t[over]) formatted, or a dash where a run was left out."""
    if key not in t or (over is not None and over not in t):
        return "-"
    value = t[key] / t[over] if over is not None else t[key]
    return format(value, fmt)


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
            ours = ("whole", "str_slice_graphemes_n", kind, n)
            print(f"| {kind} {size_name(n)} "
                  f"| {cell(t, ('prefix', 'str_slice_graphemes', kind, n), '.1f')} ns "
                  f"| {cell(t, ('suffix', 'str_slice_graphemes_n', kind, n), '.1f')} ns "
                  f"| {cell(t, ('whole', 'str_slice_graphemes', kind, n), '.0f')} ns "
                  f"| {cell(t, ours, '.3f', ('whole', 'utf8proc', kind, n))} "
                  f"| {cell(t, ours, '.3f', ('whole', 'icu', kind, n))} "
                  f"| {cell(t, ('suffix', 'utf8proc', kind, n), '.0f')} ns "
                  f"| {cell(t, ('suffix', 'icu', kind, n), '.0f')} ns |")

    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return
    growth = max(t[shape, impl, kind, largest] / t[shape, impl, kind, small]
                 for shape, impl in (("prefix", OURS[0]), ("prefix", OURS[1]), ("suffix", OURS[1]))
                 for kind in KINDS)
    print(f"goal: 16-cluster prefix (both forms) and str_slice_graphemes_n's 16-cluster suffix "
          f"of {size_name(largest)} within 4x of {size_name(small)}: worst {growth:.2f}x, "
          f"{verdict(growth, 4)}")
    short = []
    for peer, limit in (("utf8proc", 0.25), ("icu", 0.1)):
        ratios = {kind: max(t["whole", impl, kind, mid] / t["whole", peer, kind, mid]
                            for impl in OURS) for kind in KINDS}
        worst = max(ratios.values())
        each = ", ".join(f"{kind} {ratio:.3f}" for kind, ratio in ratios.items())
        print(f"goal: whole text at {size_name(mid)} at most {limit}x {peer}: worst {worst:.3f}x "
              f"({each}), {verdict(worst, limit)}")
        low, high = min(ratios, key=ratios.get), max(ratios, key=ratios.get)
        short.append(f"{ratios[low]:.3f} ({low}) to {ratios[high]:.3f} ({high}) times {peer}")
    # The README quotes this line's figures (tests/library/readme_figures.py holds it to them).
    print(f"in short: a 16-cluster prefix or _n suffix of {size_name(largest)} at most "
          f"{growth:.2f}x one of {size_name(small)}; a whole {size_name(mid)} text "
          + ", ".join(short))


if __name__ == "__main__":
    main()
