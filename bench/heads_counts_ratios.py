#!/usr/bin/env python3
"""Turns str_heads_counts_bench's JSON output into the tables and the goals,
each with how far its worst case sits from its line."""
import sys

from bench_results import counters, load, size_name

SCRIPTS = ("ascii", "latin", "mixed", "cjk")
KINDS = ("ascii", "combining", "cjk", "emoji")
MIB = 1 << 20
NAME = 20  # clusters in a head or tail


def judge(goal, worst, limit):
    verdict = "met" if worst <= limit else "NOT met"
    print(f"goal: {goal} at most {limit}x: worst {worst:.3f}x ({worst / limit:.0%} of the line), "
          f"{verdict}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: heads_counts_ratios.py RESULT.json")
    t, repeated = load(sys.argv[1])
    clusters = counters(sys.argv[1], "clusters")
    largest = max(key[3] for key in t)

    def shortest_holding(case, impl, kind):
        """The shortest text of the kind whose head or tail is 20 clusters, as
        the long one's is: the same work on fewer bytes."""
        return min(n for (c, i, k, n), held in clusters.items()
                   if (c, i, k) == (case, impl, kind) and held > NAME)

    print("| text | count: str_count_utf8_n | / validate | valid: str_valid_utf8_n | / validate "
          "| simdjson::validate_utf8 |")
    print("|---|---|---|---|---|---|")
    for script in SCRIPTS:
        for n in sorted({k[3] for k in t if k[0] == "validate" and k[2] == script}):
            validate = t["validate", "simdjson", script, n]
            count = t["count", "str_count_utf8_n", script, n]
            valid = t["valid", "str_valid_utf8_n", script, n]
            print(f"| {script} {size_name(n)} | {count / 1e3:.1f} us | {count / validate:.2f} "
                  f"| {valid / 1e3:.1f} us | {valid / validate:.2f} | {validate / 1e3:.1f} us |")
    print()
    print("| text | count: str_count_graphemes_n | utf8proc | ICU | / utf8proc | / ICU "
          "| name (20 clusters of 64 B): str_head_graphemes | utf8proc | ICU | / utf8proc | / ICU |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for kind in KINDS:
        ours, proc, icu = (t["count", impl, kind, MIB] for impl in
                           ("str_count_graphemes_n", "utf8proc", "icu"))
        name, name_proc, name_icu = (t["name", impl, kind, 64] for impl in
                                     ("str_head_graphemes", "utf8proc", "icu"))
        print(f"| {kind} 1 MiB | {ours / 1e3:.0f} us | {proc / 1e3:.0f} us | {icu / 1e3:.0f} us "
              f"| {ours / proc:.3f} | {ours / icu:.3f} | {name:.1f} ns | {name_proc:.1f} ns "
              f"| {name_icu:.1f} ns | {name / name_proc:.3f} | {name / name_icu:.3f} |")
    print()
    print(f"| text | 20-cluster head: 64 B | 256 B | {size_name(largest)} | 20-cluster tail: 64 B "
          f"| 256 B | {size_name(largest)} | 255-byte head by clusters: 1 KiB "
          f"| {size_name(largest)} | by code points: 1 KiB | {size_name(largest)} |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for kind, script in zip(KINDS, SCRIPTS):
        cells = [t["head", "str_head_graphemes_n", kind, n] for n in (64, 256, largest)]
        cells += [t["tail", "str_tail_graphemes_n", kind, n] for n in (64, 256, largest)]
        cells += [t["field", "str_head_graphemes_n", kind, 1024],
                  t["field", "str_head_graphemes_n", kind, largest],
                  t["field", "str_head_utf8_n", script, 1024],
                  t["field", "str_head_utf8_n", script, largest]]
        print(f"| {kind} / {script} | " + " | ".join(f"{c:.1f} ns" for c in cells) + " |")
    print()
    print("the short text of each head and tail goal: "
          + ", ".join(f"{kind} {size_name(shortest_holding('head', 'str_head_graphemes_n', kind))}"
                      for kind in KINDS))
    print()
    if not repeated:
        print("single short runs: a smoke test, not a measurement (bench/run.sh measures)")
        return
    for n in sorted({k[3] for k in t if k[0] == "validate"}):
        judge(f"str_count_utf8_n and str_valid_utf8_n / simdjson::validate_utf8 at {size_name(n)}",
              max(t[case, impl, s, n] / t["validate", "simdjson", s, n]
                  for case, impl in (("count", "str_count_utf8_n"), ("valid", "str_valid_utf8_n"))
                  for s in SCRIPTS), 1.25)
    for peer, limit in (("utf8proc", 0.2), ("icu", 0.1)):
        judge(f"str_count_graphemes_n / {peer}'s count at 1 MiB",
              max(t["count", "str_count_graphemes_n", k, MIB] / t["count", peer, k, MIB]
                  for k in KINDS), limit)
    # 64 bytes of emoji hold 19 clusters, 13 of them padding dots, so that
    # text's head is the whole of it, not 20 clusters: each kind is judged
    # against its shortest text (64 B or 256 B) that holds more than 20.
    heads_and_tails = (("head", "str_head_graphemes_n"), ("tail", "str_tail_graphemes_n"))
    judge(f"20-cluster head and tail of {size_name(largest)} / of the shortest text holding them",
          max(t[case, impl, k, largest] / t[case, impl, k, shortest_holding(case, impl, k)]
              for case, impl in heads_and_tails for k in KINDS), 2)
    judge(f"20-cluster head and tail of {size_name(largest)} / of 1 KiB",
          max(t[case, impl, k, largest] / t[case, impl, k, 1024]
              for case, impl in heads_and_tails for k in KINDS), 2)
    for peer in ("utf8proc", "icu"):
        judge(f"a 64-byte display name's 20-cluster head / {peer}'s",
              max(t["name", "str_head_graphemes", k, 64] / t["name", peer, k, 64] for k in KINDS),
              0.25)
    judge(f"255-byte head of {size_name(largest)} / of 1 KiB",
          max([t["field", "str_head_graphemes_n", k, largest] /
               t["field", "str_head_graphemes_n", k, 1024] for k in KINDS] +
              [t["field", "str_head_utf8_n", s, largest] / t["field", "str_head_utf8_n", s, 1024]
               for s in SCRIPTS]), 2)


if __name__ == "__main__":
    main()
