#!/usr/bin/env python3
"""The README's "In short" figures are the ones the ratio scripts printed for
the runs in docs/benchmarks.md (their "in short:" lines), in the same order,
so that they cannot drift from the measurements by hand.
Usage: readme_figures.py README.md docs/benchmarks.md"""
import re
import sys

NUMBER = re.compile(r"(?<![\w.])\d+(?:\.\d+)?(?![\d.])")


def figures(text):
    """The measured figures: numbers with a decimal point (sizes and counts are not)."""
    return [n for n in NUMBER.findall(text) if "." in n]


def main():
    readme, benchmarks = (open(p, encoding="utf-8").read() for p in sys.argv[1:3])
    summary = re.search(r"In short, (.*?)\n\n", readme, re.S)
    if not summary:
        sys.exit("README.md has no paragraph with 'In short, '")
    lines = [line.strip() for line in benchmarks.splitlines() if line.strip().startswith("in short:")]
    if len(lines) < 2:
        sys.exit("docs/benchmarks.md has no 'in short:' lines from the ratio scripts")
    want = [n for line in lines for n in figures(line)]
    got = figures(summary.group(1))
    if got != want:
        sys.exit(f"README.md's figures {got} are not the scripts' {want} "
                 f"(docs/benchmarks.md, the 'in short:' lines)")
    print(f"README.md quotes the ratio scripts' figures: {', '.join(got)}")


if __name__ == "__main__":
    main()
