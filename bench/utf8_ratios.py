#!/usr/bin/env python3
"""Turns str_slice_utf8_bench's JSON output into the ratio table and the goals."""
import json
import sys

from bench_results import load, size_name, span_rows

SCRIPTS = ("ascii", "latin", "mixed", "cjk")


def gb_per_s(size, ns):
    return f"{size / ns:.1f} GB/s"


def verdict(worst, limit):
    """How far a goal's worst case sits from its line, and whether it is met."""
    return f"{worst / limit:.0%} of the line, " + ("met" if worst <= limit else "NOT met")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: utf8_ratios.py RESULT.json")
    t, repeated = load(sys.argv[1])
    sizes = sorted({key[3] for key in t})
    small, mid, largest = 64, 1 << 20, sizes[-1]

    print("| text | prefix: str_slice_utf8 | suffix: str_slice_utf8_n "
          "| whole: str_slice_utf8 / GLib | whole: str_slice_utf8_n / GLib "
          "| whole: str_slice_utf8 / GLib checked | whole: str_slice_utf8 / copy |")
    print("|---|---|---|---|---|---|---|")
    for script in SCRIPTS:
        for n in sizes:
            whole = t["whole", "str_slice_utf8", script, n]
            print(f"| {script} {size_name(n)} "
                  f"| {t['prefix', 'str_slice_utf8', script, n]:.1f} ns "
                  f"| {t['suffix', 'str_slice_utf8_n', script, n]:.1f} ns "
                  f"| {whole / t['whole', 'glib', script, n]:.2f} "
                  f"| {t['whole', 'str_slice_utf8_n', script, n] / t['whole', 'glib', script, n]:.2f} "
                  f"| {whole / t['whole', 'glib_checked', script, n]:.2f} "
                  f"| {whole / t['whole', 'copy', script, n]:.2f} |")

    print()
    print("| text | prefix: str_slice_utf8 | str_span_utf8 | span saves "
          "| prefix: str_slice_utf8_n | str_span_utf8_n | span saves |")
    print("|---|---|---|---|---|---|---|")
    pairs = (("str_slice_utf8", "str_span_utf8"), ("str_slice_utf8_n", "str_span_utf8_n"))
    for script in SCRIPTS:
        rows = span_rows(t, lambda impl, n: ("prefix", impl, script, n), pairs, sizes)
        for n, cells in zip(sizes, rows):
            print(f"| {script} {size_name(n)} | " + " | ".join(cells) + " |")

    with open(sys.argv[1]) as f:
        context = json.load(f)["context"]
    print()
    print(f"walks against simdjson::validate_utf8 on the same bytes; kernel "
          f"{context.get('str_slice_utf8_kernel', '?')}, simdjson's "
          f"{context.get('simdjson_implementation', '?')}")
    print()
    print("| text | forward walk: 16 characters near the end | backward walk: 16 near the start "
          "| validation alone | whole: str_slice_utf8 / (validate + malloc + memcpy) "
          "| whole: str_slice_utf8_n / (validate + malloc + memcpy) |")
    print("|---|---|---|---|---|---|")
    walks = {}
    for script in SCRIPTS:
        for n in sizes:
            validate = t["whole", "simdjson_validate", script, n]
            copy = t["whole", "simdjson_validate_copy", script, n]
            walks[script, n] = (t["near_end", "str_slice_utf8_n", script, n] / validate,
                                t["near_start", "str_slice_utf8_n", script, n] / validate,
                                t["whole", "str_slice_utf8_n", script, n] / copy)
            print(f"| {script} {size_name(n)} "
                  f"| {gb_per_s(n, t['near_end', 'str_slice_utf8_n', script, n])} "
                  f"({walks[script, n][0]:.2f}x) "
                  f"| {gb_per_s(n, t['near_start', 'str_slice_utf8_n', script, n])} "
                  f"({walks[script, n][1]:.2f}x) "
                  f"| {gb_per_s(n, validate)} "
                  f"| {t['whole', 'str_slice_utf8', script, n] / copy:.2f} "
                  f"| {t['whole', 'str_slice_utf8_n', script, n] / copy:.2f} |")

    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return
    growth = max(t[shape, impl, script, largest] / t[shape, impl, script, small]
                 for shape, impl in (("prefix", "str_slice_utf8"), ("prefix", "str_slice_utf8_n"),
                                     ("suffix", "str_slice_utf8_n"))
                 for script in SCRIPTS)
    print(f"goal: 16-character prefix (both forms) and str_slice_utf8_n's 16-character suffix of "
          f"{size_name(largest)} within 4x of {size_name(small)}: worst {growth:.2f}x, "
          f"{verdict(growth, 4)}")
    for n, limit in ((mid, 0.5), (largest, 1.0)):
        worst = max(t["whole", impl, script, n] / t["whole", "glib", script, n]
                    for impl in ("str_slice_utf8", "str_slice_utf8_n") for script in SCRIPTS)
        print(f"goal: whole text, validated, at most {limit}x GLib's unchecked g_utf8_substring "
              f"at {size_name(n)}: worst {worst:.2f}x, {verdict(worst, limit)}")
    for n in (mid, largest):
        forward = max(walks[script, n][0] for script in SCRIPTS)
        backward = max(walks[script, n][1] for script in SCRIPTS)
        whole = max(walks[script, n][2] for script in SCRIPTS)
        print(f"goal: forward and backward walks at most 1.5x simdjson's validation at "
              f"{size_name(n)}: worst {forward:.2f}x and {backward:.2f}x, "
              f"{verdict(max(forward, backward), 1.5)}")
        print(f"goal: whole text as a slice by str_slice_utf8_n at most 1.25x validation + "
              f"malloc + memcpy at "
              f"{size_name(n)}: worst {whole:.2f}x, {verdict(whole, 1.25)}")
    ascii_copy = max(t["whole", impl, "ascii", largest] / t["whole", "copy", "ascii", largest]
                     for impl in ("str_slice_utf8", "str_slice_utf8_n"))
    print(f"goal: whole ASCII text of {size_name(largest)} within 1.5x of malloc + memcpy: "
          f"worst {ascii_copy:.2f}x, {verdict(ascii_copy, 1.5)}")
    # The README quotes this line's figures (tests/library/readme_figures.py holds it to them).
    glib = {script: max(t["whole", impl, script, mid] / t["whole", "glib", script, mid]
                        for impl in ("str_slice_utf8", "str_slice_utf8_n")) for script in SCRIPTS}
    low, high = min(glib, key=glib.get), max(glib, key=glib.get)
    print(f"in short: a 16-character prefix or _n suffix of {size_name(largest)} at most "
          f"{growth:.2f}x one of {size_name(small)}; a whole {size_name(mid)} text, validated, "
          f"{glib[low]:.2f} ({low}) to {glib[high]:.2f} ({high}) times GLib's g_utf8_substring")


if __name__ == "__main__":
    main()
