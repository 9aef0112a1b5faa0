#!/usr/bin/env python3
"""`eightworlds test --junit`: the file parses as XML and holds one test case
per scenario, a failure's frame and message, and counts that match.

usage: junit_report.py EIGHTWORLDS SCENARIOS_DIR
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

command, scenarios = sys.argv[1], sys.argv[2]
passing = os.path.join(scenarios, "engine", "input_and_commands.json")
failing = os.path.join(scenarios, "must-fail", "checks", "scene.json")
malformed = os.path.join(scenarios, "must-fail", "malformed.json")

problems = []
def expect(what, ok):
    if not ok:
        problems.append(what)

with tempfile.TemporaryDirectory() as tmp:
    report = os.path.join(tmp, "junit.xml")
    run = subprocess.run([command, "test", "--junit", report, passing, failing, malformed],
                         capture_output=True, text=True)
    expect(f"exit code 1, not {run.returncode}", run.returncode == 1)
    expect("the results on standard output", "1 passed, 2 failed\n" in run.stdout)
    root = ET.parse(report).getroot()
    expect("<testsuites> at the root", root.tag == "testsuites")
    suites = root.findall("testsuite")
    expect("one <testsuite>", len(suites) == 1)
    suite = suites[0]
    expect("tests=3 failures=2", (suite.get("tests"), suite.get("failures")) == ("3", "2"))
    cases = suite.findall("testcase")
    expect("the scenarios in file order",
           [c.get("name") for c in cases] == ["input_and_commands", "wrong scene", "malformed"])
    expect("each test case's file", [c.get("file") for c in cases] == [passing, failing, malformed])
    for c in cases:
        expect(f"{c.get('name')}: a time in seconds", float(c.get("time")) >= 0)
    expect("no failure in the passing scenario", cases[0].find("failure") is None)
    scene = cases[1].find("failure")
    expected = 'frame 2: steps[1].expect.scene: expected "Arena", found "Start" (index 0)'
    expect(f"the failure's message: {expected}", scene is not None and scene.get("message") == expected)
    expect("the failure's text", scene is not None and scene.text == expected)
    bad = cases[2].find("failure")
    expect("the malformed file's problem at frame 0",
           bad is not None and bad.get("message").startswith("frame 0: ") and 'unknown step {"prss":"Z"}' in bad.get("message"))
    # Every FAIL line's text is a failure message.
    for line in run.stdout.splitlines():
        if line.startswith("FAIL "):
            expect(f"the FAIL line in the file: {line}",
                   any(c.find("failure") is not None and line.endswith(": " + c.find("failure").get("message")) for c in cases))

for p in problems:
    print("junit_report: expected " + p, file=sys.stderr)
sys.exit(1 if problems else 0)
