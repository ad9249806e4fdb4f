#!/usr/bin/env python3
"""Every relative link and image in the given Markdown files points to a file
that exists, and a #fragment to a heading of that file. Prints each broken
link as FILE:LINE: TARGET and exits 1 if there is any.
Usage: doc_links.py FILE.md|FOLDER... (a folder: the .md files in it)"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def slug(heading):
    """A heading's anchor, as GitHub makes it."""
    text = re.sub(r"[`*_]|\[|\]\([^)]*\)", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def lines_outside_code(path):
    inside = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield number, line


def anchors(path):
    return {slug(line.lstrip("#")) for _, line in lines_outside_code(path)
            if line.startswith("#")}


def broken_links(path):
    for number, line in lines_outside_code(path):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # a web address or mailto: not ours to check here
            name, _, fragment = target.partition("#")
            linked = (path.parent / name).resolve() if name else path.resolve()
            if not linked.exists():
                yield number, target
            elif fragment and linked.suffix == ".md" and fragment not in anchors(linked):
                yield number, target


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: doc_links.py FILE.md|FOLDER...")
    files = []
    for name in map(Path, sys.argv[1:]):
        files += sorted(name.glob("*.md")) if name.is_dir() else [name]
    broken = [f"{path}:{number}: {target}" for path in files
              for number, target in broken_links(path)]
    for line in broken:
        print(line)
    if broken:
        sys.exit(1)
    print(f"{len(files)} files, every link resolves")


if __name__ == "__main__":
    main()
