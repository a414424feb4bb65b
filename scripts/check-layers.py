#!/usr/bin/env python3
"""Checks that no source folder includes a header of a folder above it.

The order below is the layer order, lowest first: a file in src/X may include
headers of X itself and of the folders listed before X, never of one after it.
Exits 1 and names each upward include when there is one.
"""
import pathlib
import re
import sys

LAYERS = [
    "equations",   # pure seawater formulas
    "data",        # records, store, file set, settings store
    "text",        # number and text formatting, sonar sentences
    "seawater",    # equations applied to the open file, tables, selection
    "processing",  # cast detection, binning, quality flags
    "calibration",
    "export",
    "opendata",
    "link",        # ports, dialogue, download, sonar and GPS links
    "mail",
    "modem",
    "stations",
    "alerts",
    "graphs",      # Qt-free graph model
    "views",
    "charts",
    "multigraph",
    "print",
    "app",
    "cli",
]
TOOLS = {"sim": "data"}  # the simulator may use layers up to and including this one

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')


def rank_of(folder):
    return LAYERS.index(folder) if folder in LAYERS else None


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    problems = []
    folders = [(p, p.name) for p in (root / "src").iterdir() if p.is_dir()]
    folders.append((root / "sim", "sim"))
    for path, name in folders:
        if name in TOOLS:
            limit = rank_of(TOOLS[name])
        else:
            if rank_of(name) is None:
                problems.append(f"src/{name}: a folder that has no place in the layer order")
                continue
            limit = rank_of(name)
        for source in sorted(path.rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) == name:
                    continue
                target = rank_of(m.group(1))
                if target is None:
                    continue  # not one of ours (a library's own folder)
                if target > limit:
                    problems.append(f"{source.relative_to(root)}:{number}: includes {m.group(1)}/, "
                                    f"a layer above {name}/")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} upward include(s)")
        return 1
    print(f"layers: no upward include in {len(folders)} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
