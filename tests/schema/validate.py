#!/usr/bin/env python3
"""Checks the schemas `eightworlds schema` writes against the loader.

Every project, scene and scenario file of game/ and tests/scenarios/ must
validate; every broken scene and scenario of the tables below must be refused
both by its schema and by `eightworlds check` or `eightworlds test`.
  validate.py EIGHTWORLDS SCENARIO_HOST SOURCE_DIR
The files of tests/scenarios/ are checked against the schemas of the
scenario host, whose registry also holds the test scripts.
"""
import copy
import json
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    import jsonschema
except ImportError:
    print("SKIP: python3-jsonschema is missing (scripts/install-deps installs it)")
    sys.exit(77)

# Scenarios that are meant to be refused when read.
UNREADABLE = {"must-fail/malformed.json"}

# A scene that loads, and the ways to break it: (what, change to the scene).
GOOD_SCENE = {
    "name": "Broken",
    "objects": [{"name": "Cube", "position": [0, 1, 0],
                 "components": [{"type": "Camera", "orthographic": False, "fieldOfView": 50},
                                {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": True}]}],
}


def component(scene, index):
    return scene["objects"][0]["components"][index]


def set_in(path_fn, key, value):
    def change(scene):
        path_fn(scene)[key] = value
    return change


BROKEN = [
    ("a number field given a string", set_in(lambda s: component(s, 0), "fieldOfView", "wide")),
    ("a bool field given a number", set_in(lambda s: component(s, 0), "orthographic", 1)),
    ("an unknown field", set_in(lambda s: component(s, 0), "fieldOfVeiw", 50)),
    ("an unknown class", set_in(lambda s: component(s, 1), "type", "BoxColider")),
    ("a vector of 2 numbers for 3", set_in(lambda s: component(s, 1), "size", [1, 1])),
    ("a vector holding text", set_in(lambda s: component(s, 1), "size", [1, "1", 1])),
    ("an object's position of 4 numbers", set_in(lambda s: s["objects"][0], "position", [0, 0, 0, 0])),
    ("an unknown object member", set_in(lambda s: s["objects"][0], "colour", "red")),
    ("a box of negative size", set_in(lambda s: component(s, 1), "size", [1, -1, 1])),
    ("a body without mass", lambda s: s["objects"][0]["components"].append({"type": "RigidBody", "mass": 0})),
    ("a layer out of range", set_in(lambda s: s["objects"][0], "layer", 32)),
    ("an unknown scene member", set_in(lambda s: s, "object", [])),
    ("a scene without a name", lambda s: s.pop("name")),
    ("an empty scene name", set_in(lambda s: s, "name", "")),
    ("a `$schema` that is not a string", set_in(lambda s: s, "$schema", 1)),
    ("a component without a type", lambda s: component(s, 0).pop("type")),
    ("fields inline and nested at once", set_in(lambda s: component(s, 0), "fields", {"fieldOfView": 50})),
]


BROKEN_SCENARIOS = [
    ("an unknown step", {"steps": [{"jump": "Z"}]}),
    ("an unknown check", {"steps": [{"expect": {"sceen": "Start"}}]}),
    ("an expect step with more", {"steps": [{"expect": {"scene": "Start"}, "frames": 2}]}),
    ("frames of 0", {"steps": [{"frames": 0}]}),
    ("no steps", {"name": "empty"}),
    ("an unknown member", {"steps": [], "scenes": "Start"}),
]


def first_field(registry_schema, kind_test):
    """(class, field) of the first class whose field schema passes kind_test."""
    defs = registry_schema["$defs"]
    for key, cls in defs.items():
        if not key.startswith("class."):
            continue
        for name, field in cls["oneOf"][1]["properties"]["fields"]["properties"].items():
            if kind_test(field):
                return key[len("class."):], name
    raise SystemExit("no field fits " + repr(kind_test))


def add_component(cls, field, value):
    def change(scene):
        scene["objects"][0]["components"].append({"type": cls, field: value})
    return change


def is_int(f):
    return f.get("type") == "integer" and f.get("maximum") == 2**31 - 1


def is_enum(f):
    return "enum" in f


def is_bindings(f):
    return any("binding." in a.get("items", {}).get("$ref", "") for a in f.get("anyOf", []))


def is_component_ref(f):
    return any(a.get("properties", {}).get("component") for a in f.get("anyOf", []))


def registry_rows(scene_schema):
    """Broken scenes made with the first registered field of a kind."""
    int_cls, int_field = first_field(scene_schema, is_int)
    enum_cls, enum_field = first_field(scene_schema, is_enum)
    ref_cls, ref_field = first_field(scene_schema, is_component_ref)
    bind_cls, bind_field = first_field(scene_schema, is_bindings)
    return [
        ("an integer out of 32 bits", add_component(int_cls, int_field, 2**31)),
        ("a bad enumeration value", add_component(enum_cls, enum_field, "NoSuchValue")),
        ("a component reference naming an unknown class",
         add_component(ref_cls, ref_field, {"ref": "Cube", "component": "NoSuchClass"})),
        ("a binding to a command its target's class does not have",
         add_component(bind_cls, bind_field, [{"target": {"ref": "Cube", "component": "Camera"}, "command": "Fly"}])),
    ]


def schema_for(path):
    if path.name == "project.json":
        return "project"
    if "scenes" in path.parts:
        return "scene"
    if path.name == "ads.json":
        return None  # the advertising configuration has no schema
    return "scenario"


def main():
    eightworlds, host, source = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        def generate(command, name):
            out = Path(tmp) / name
            subprocess.run([command, "schema", "--out", str(out)], check=True, stdout=subprocess.DEVNULL)
            schemas = {k: json.loads((out / f"{k}.schema.json").read_text())
                       for k in ("project", "scene", "scenario", "template")}
            for s in schemas.values():
                jsonschema.Draft202012Validator.check_schema(s)
            return schemas, {k: jsonschema.Draft202012Validator(s) for k, s in schemas.items()}

        schemas, validators = generate(eightworlds, "game")
        _, host_validators = generate(host, "host")
        tests = source / "tests/scenarios"
        files = [(p, validators, "") for p in sorted((source / "game").rglob("*.json"))]
        files += [(p, host_validators, p.relative_to(tests).as_posix()) for p in sorted(tests.rglob("*.json"))]
        checked = 0
        for path, against, rel in files:
            kind = schema_for(path)
            if kind is None:
                continue
            errors = list(against[kind].iter_errors(json.loads(path.read_text())))
            if rel in UNREADABLE:
                if not errors:
                    failures.append(f"{path}: the {kind} schema accepts a file the loader refuses")
            elif errors:
                failures.append(f"{path}: {errors[0].json_path}: {errors[0].message[:300]}")
            checked += 1

        scenario_file = Path(tmp) / "broken.json"
        for what, scenario in BROKEN_SCENARIOS:
            if validators["scenario"].is_valid(scenario):
                failures.append(f"{what}: the scenario schema accepts it")
            scenario_file.write_text(json.dumps(scenario))
            if subprocess.run([eightworlds, "test", str(scenario_file)], capture_output=True).returncode == 0:
                failures.append(f"{what}: `eightworlds test` accepts it")

        rows = BROKEN + registry_rows(schemas["scene"])
        project = Path(tmp) / "project"
        (project / "scenes").mkdir(parents=True)
        (project / "project.json").write_text(json.dumps({"name": "Broken scenes", "scenes": ["scenes/s.json"]}))
        scene_file = project / "scenes/s.json"

        def loader_refuses(scene):
            scene_file.write_text(json.dumps(scene))
            run = subprocess.run([eightworlds, "check", str(project / "project.json")], capture_output=True, text=True)
            return run.returncode != 0, run.stdout.strip()

        good = copy.deepcopy(GOOD_SCENE)
        good["$schema"] = "../schemas/scene.schema.json"
        refused, said = loader_refuses(good)
        if refused or list(validators["scene"].iter_errors(good)):
            failures.append(f"the good scene is refused: {said}")
        for what, change in rows:
            scene = copy.deepcopy(GOOD_SCENE)
            change(scene)
            if validators["scene"].is_valid(scene):
                failures.append(f"{what}: the scene schema accepts it")
            refused, said = loader_refuses(scene)
            if not refused:
                failures.append(f"{what}: `eightworlds check` accepts it")

    for f in failures:
        print(f)
    print(f"{checked} files validated, {len(rows)} broken scenes and {len(BROKEN_SCENARIOS)} broken scenarios tried, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
