#!/usr/bin/env python3
"""The game generator refuses a level whose goal its start cannot reach on the walk grid, naming the level."""
import sys
from importlib.machinery import SourceFileLoader
from pathlib import Path

generator = SourceFileLoader("generate_game", str(Path(__file__).resolve().parents[2] / "scripts/generate-game")).load_module()

cases = [  # (what blocks the way, blocked cells)
    ("a wall across the stage", {(c, 3) for c in range(generator.COLUMNS)}),
    ("walls and crates boxing in the goal", {(3, 6), (5, 6), (4, 5)}),
]
failed = False
for what, cells in cases:
    plan = generator.LevelPlan("W3-L4")
    plan.walls = cells
    try:
        plan.path()
        print(f"FAIL: {what}: the level was accepted")
        failed = True
    except SystemExit as refused:
        if "W3-L4" not in str(refused) or "cannot be reached" not in str(refused):
            print(f"FAIL: {what}: refused as {refused!s}")
            failed = True
open_plan = generator.LevelPlan("W3-L4")
open_plan.walls = {(c, 3) for c in range(generator.COLUMNS) if c != 7}
if open_plan.path()[-1] != open_plan.goal:
    print("FAIL: a wall with an opening blocked the way")
    failed = True
sys.exit(1 if failed else 0)
