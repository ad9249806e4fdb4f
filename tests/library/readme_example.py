#!/usr/bin/env python3
"""Writes the README's C example that holds NAME (a function it defines) to
OUT as it stands there, so that the checks compile the very code a reader
copies. Usage: readme_example.py README.md NAME OUT"""
import re
import sys


def main():
    readme, name, out = sys.argv[1:4]
    with open(readme, encoding="utf-8") as f:
        blocks = re.findall(r"```c\n(.*?)```", f.read(), re.S)
    holding = [b for b in blocks if re.search(r"\b" + re.escape(name) + r"\(", b)]
    if len(holding) != 1:
        sys.exit(f"README.md has {len(holding)} C examples defining {name}, not one")
    with open(out, "w", encoding="utf-8") as f:
        f.write(f"/* Taken from README.md by tests/library/readme_example.py; do not edit. */\n")
        f.write(holding[0])


if __name__ == "__main__":
    main()
