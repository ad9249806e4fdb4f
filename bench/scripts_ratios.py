#!/usr/bin/env python3
"""Turns str_scripts_bench's JSON output into the tables of clusters beside
code points, walking back beside walking forward, and short texts beside
validation, and the goals, each with how far its worst case sits from its
line (the fastest of the interleaved repetitions of each case)."""
import json
import sys

from bench_results import load, size_name

JOINLESS = ("ascii", "latin", "polish", "cyrillic", "greek", "arabic", "hebrew", "cjk", "hangul")
JOINING = ("devanagari", "thai", "combining", "emoji")
SHORT = ("ascii", "latin", "cjk", "emoji")
UNITS = ("code_points", "clusters")


def judge(goal, cases, limit):
    """cases: {name: ratio}; prints the worst against the line."""
    name = max(cases, key=cases.get)
    worst = cases[name]
    verdict = "met" if worst <= limit else "NOT met"
    print(f"goal: {goal} at most {limit}x: worst {worst:.2f}x ({name}), "
          f"{worst / limit:.0%} of the line, {verdict}")


def context(path):
    with open(path) as f:
        c = json.load(f).get("context", {})
    return c.get("str_slice_utf8_kernel", "?"), c.get("simdjson_implementation", "?")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: scripts_ratios.py RESULT.json")
    t, repeated = load(sys.argv[1])
    kernel, simdjson = context(sys.argv[1])
    print(f"kernel: {kernel}; simdjson: {simdjson}")
    long_sizes = sorted({k[3] for k in t if k[0] == "most"})

    print("| text | size | whole: clusters | code points | clusters / code points "
          "| 16 clusters: back / forward | all but one: back / forward |")
    print("|---|---|---|---|---|---|---|")
    whole, sixteen, most = {}, {}, {}
    for kind in JOINLESS + JOINING:
        for n in long_sizes:
            ours = t["whole", "span_clusters", kind, n]
            points = t["whole", "span_code_points", kind, n]
            whole[kind, n] = ours / points
            sixteen[kind, n] = (t["suffix", "span_clusters", kind, n]
                                / t["prefix", "span_clusters", kind, n])
            most[kind, n] = (t["most_back", "span_clusters", kind, n]
                             / t["most", "span_clusters", kind, n])
            print(f"| {kind} | {size_name(n)} | {ours / 1e3:.0f} us | {points / 1e3:.0f} us "
                  f"| {whole[kind, n]:.2f} | {sixteen[kind, n]:.2f} | {most[kind, n]:.2f} |")
    print()
    short_sizes = sorted({k[3] for k in t if k[0] == "validate"})
    print("| text | size | validate | span: prefix | suffix | whole "
          "| slice / floor: prefix | suffix | whole |")
    print("|---|---|---|---|---|---|---|---|---|")
    spans, slices = {}, {}
    for kind in SHORT:
        for n in short_sizes:
            validate = t["validate", "simdjson", kind, n]
            for unit in UNITS:
                row = [f"| {kind} {unit} | {size_name(n)} | {validate:.1f} ns"]
                for shape in ("prefix", "suffix", "whole"):
                    spans[kind, unit, shape, n] = t[shape, "span_" + unit, kind, n] / validate
                    row.append(f"{spans[kind, unit, shape, n]:.2f}")
                for shape in ("prefix", "suffix", "whole"):
                    slices[kind, unit, shape, n] = (t[shape, "slice_" + unit, kind, n]
                                                    / t[shape, "floor_" + unit, kind, n])
                    row.append(f"{slices[kind, unit, shape, n]:.2f}")
                print(" | ".join(row) + " |")
    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return

    def named(cases):
        return {" ".join(str(size_name(p) if isinstance(p, int) else p) for p in key): value
                for key, value in cases.items()}

    judge("whole text, clusters over code points, where no code point joins the next",
          named({k: v for k, v in whole.items() if k[0] in JOINLESS}), 2)
    judge("whole text, clusters over code points, where joining is dense",
          named({k: v for k, v in whole.items() if k[0] in JOINING}), 4)
    judge("16 clusters found from the end over the same from the start", named(sixteen), 1.25)
    judge("all but one cluster found from the end over the same from the start", named(most),
          1.25)
    judge("short texts, every span over simdjson's validation (emoji clusters aside)",
          named({k: v for k, v in spans.items() if not (k[0] == "emoji" and k[1] == "clusters")}),
          2)
    judge("short texts, emoji clusters' spans over simdjson's validation",
          named({k: v for k, v in spans.items() if k[0] == "emoji" and k[1] == "clusters"}), 3)
    judge("short texts, every slice over validation + malloc + memcpy (emoji clusters aside)",
          named({k: v for k, v in slices.items()
                 if not (k[0] == "emoji" and k[1] == "clusters")}), 2)
    judge("short texts, emoji clusters' slices over validation + malloc + memcpy",
          named({k: v for k, v in slices.items() if k[0] == "emoji" and k[1] == "clusters"}), 3)


if __name__ == "__main__":
    main()
