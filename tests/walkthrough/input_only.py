#!/usr/bin/env python3
"""Fails when a walkthrough step places or moves an object directly.

A walkthrough finishes levels as a player does: by the axes, keys and the
pointer. A `set` of a position, rotation or velocity, or a `move` step, would
carry the player to the goal without walking there.
    input_only.py SCENARIO_OR_DIR...
"""
import json
import sys
from pathlib import Path

PLACING = ("position", "rotation", "velocity")


def offending(steps):
    for i, step in enumerate(steps):
        if "move" in step or ("set" in step and any(k in step for k in PLACING)):
            yield i, step


def main(paths):
    files = [f for p in map(Path, paths) for f in (sorted(p.glob("*.json")) if p.is_dir() else [p])]
    bad = [(f, i, s) for f in files for i, s in offending(json.loads(f.read_text()).get("steps", []))]
    for f, i, s in bad:
        print(f"{f}: step {i} places or moves an object directly: {json.dumps(s)}", file=sys.stderr)
    return 1 if bad or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
