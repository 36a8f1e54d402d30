#!/usr/bin/env python3
"""Checks that each source folder includes only itself and the folders below it.

The order is the one DESIGN.md gives: a folder may include headers of the
folders listed before it, never of those after it, so the subsystems never
reach up into the window that owns them.
"""
import pathlib
import re
import sys

LAYERS = ["content", "state", "controls", "writing", "pad", "study", "browser", "reading", "progress", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"', re.M)


def violations(root):
    found = []
    for rank, folder in enumerate(LAYERS):
        for path in sorted((root / folder).glob("*.[ch]*")):
            for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if used in LAYERS and LAYERS.index(used) > rank:
                    found.append(f"{path.relative_to(root)} includes {used}/")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    bad = violations(root)
    for line in bad:
        print(line)
    print(f"layers: {len(bad)} includes against the order {' < '.join(LAYERS)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
