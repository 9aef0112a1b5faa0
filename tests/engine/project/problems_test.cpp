// Broken project and scene files: each problem is reported with its file,
// its place and what was expected, and every problem of every file is kept.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "support/project_files.h"

namespace {

using filetest::TempProject;
using Files = std::map<std::string, std::string>;

// A valid project: a template file and a scene whose roots give references
// something to point at (Group has two children named Twin).
const Files kValid = {
    {"project.json", R"({"name": "Demo", "scenes": ["scenes/main.json"],
                         "assets": {"templates": {"Crate": "templates/crate.json"}}})"},
    {"templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}],
        "components": [{"type": "BoxCollider"}, {"type": "Door", "target": {"ref": "Crate/Lid"}}]})"},
    {"scenes/main.json", R"({"name": "Main", "objects": []})"},
};

// Three roots without the enclosing brackets, which scene() adds. Wall has a box and Ball a
// sphere, so a box reference to Ball can fail on the component and not on the path. As they take
// indexes 0 to 2, the first object of a case is objects[3]; another root here would shift the
// places that cases expect.
const char* kRoots = R"({"name": "Wall", "components": [{"type": "BoxCollider"}]},
  {"name": "Ball", "components": [{"type": "SphereCollider"}]},
  {"name": "Group", "children": [{"name": "Twin"}, {"name": "Twin"}]})";

// The scene file with the shared roots followed by `objects`.
Files scene(const std::string& objects) {
  // `objects` follows a comma, so it must hold at least one element. It may hold several: the
  // duplicate root case passes a second Wall and then Probe. The result has the scene file alone,
  // and merging it over kValid keeps the project and the template.
  return {{"scenes/main.json", std::string(R"({"name": "Main", "objects": [)") + kRoots + ", " + objects + "]}"}};
}
// A scene with an object "Probe" carrying one Door with these members.
Files door(const std::string& members) {
  // `members` is the inside of a JSON object without braces, placed after the type. Passing
  // `"speed": "fast"` gives Probe a single Door whose speed is text, and its problem is then
  // placed at kDoorWhere + ".speed".
  return scene(R"({"name": "Probe", "components": [{"type": "Door", )" + members + "}]}");
}
// Replaces the whole project file, so the text must bring its own name and scenes unless their
// absence is the point of the case. The template file is still written, but is not used unless the
// new text names it.
Files project(const std::string& text) { return {{"project.json", text}}; }
// Files in `b` win over files of the same path in `a`, and new paths are added. Taking `a` by
// value leaves kValid untouched for the next case.
Files merged(Files a, const Files& b) {
  for (const auto& [k, v] : b) a[k] = v;
  return a;
}

// Rows fill this by position, so the order of the members is part of the table's format; `file`
// and `where` are both text, and swapping them would still compile.
struct BrokenCase {
  // Used as the gtest test name as well, so it must be unique and made of letters, digits and
  // underscores.
  std::string name;
  Files files;        // replacing files of kValid
  std::string file;   // relative to the project directory
  // Compared in full, not as a substring. It is empty where the problem belongs to the file as a
  // whole, such as a syntax error or a missing top-level name.
  std::string where;
  std::vector<std::string> words;  // each must appear in `what`
};

// gtest prints a parameter with this operator, which it finds because it sits in the same
// namespace as BrokenCase. Without it a failing case would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const BrokenCase& c) { return os << c.name; }

// The place of the Door that door() builds: object name, component index, then class in
// parentheses. The class appears only when it is known, so the unknown class case ends at "Probe
// component 0". This string and kScene must be defined above the table, whose initialiser reads
// them.
const std::string kDoorWhere = "Probe component 0 (Door)";
const std::string kScene = "scenes/main.json";

// Each row makes one mistake in an otherwise valid project, so that one problem is the right
// answer. Numeric limits are probed just outside: 2147483648 is one above the largest 32-bit
// integer, layer 32 is one above 31, and a screen height of 15 is one below 16. The nesting case
// opens 300 brackets, and with 200 levels allowed it is the bracket at column 201 that goes too
// deep. Keep a new row to one mistake, or the count check fails before its place is compared.
const std::vector<BrokenCase> kBrokenCases = {
    // Classes and fields.
    {"UnknownClass", scene(R"({"name": "Probe", "components": [{"type": "Dor"}]})"), kScene, "Probe component 0",
     {"unknown class `Dor`", "did you mean `Door`"}},
    {"ComponentWithoutType", scene(R"({"name": "Probe", "components": [{"speed": 1}]})"), kScene,
     "Probe component 0", {"missing `type`"}},
    {"UnknownField", door(R"("sped": 2)"), kScene, kDoorWhere + ".sped",
     {"class Door has no field `sped`", "did you mean `speed`"}},
    {"FieldSetTwice", door(R"("speed": 1, "speed": 2)"), kScene, kDoorWhere + ".speed",
     {"field `speed` of Door is set more than once"}},
    {"FieldsFormMixedWithInline", scene(R"({"name": "Probe", "components": [
        {"type": "Door", "fields": {"speed": 2}, "count": 1}]})"),
     kScene, kDoorWhere, {"mixes the `fields` form", "`count`"}},
    {"FieldsFormNotAnObject", scene(R"({"name": "Probe", "components": [{"type": "Door", "fields": 3}]})"),
     kScene, kDoorWhere, {"`fields` must be an object", "number 3"}},

    // Each kind given the wrong JSON.
    {"BoolGivenString", door(R"("locked": "yes")"), kScene, kDoorWhere + ".locked",
     {R"(field `locked` of Door expects true or false, found string "yes")"}},
    {"IntGivenFraction", door(R"("count": 1.5)"), kScene, kDoorWhere + ".count",
     {"field `count` of Door expects an integer", "number 1.5"}},
    {"IntAboveRange", door(R"("count": 2147483648)"), kScene, kDoorWhere + ".count",
     {"out of the 32-bit range", "2147483648"}},
    {"IntBelowRange", door(R"("count": -2147483649)"), kScene, kDoorWhere + ".count",
     {"out of the 32-bit range", "-2147483649"}},
    {"FloatGivenString", door(R"("speed": "fast")"), kScene, kDoorWhere + ".speed",
     {R"(field `speed` of Door expects a number, found string "fast")"}},
    {"FloatBeyondFloatRange", door(R"("speed": 1e39)"), kScene, kDoorWhere + ".speed",
     {"out of the 32-bit float range"}},
    {"StringGivenNumber", door(R"("label": 5)"), kScene, kDoorWhere + ".label", {"expects a string", "number 5"}},
    {"Vec2TooShort", door(R"("hinge": [1])"), kScene, kDoorWhere + ".hinge", {"an array of 2 numbers"}},
    {"Vec3WithText", door(R"("offset": [1, "2", 3])"), kScene, kDoorWhere + ".offset", {"an array of 3 numbers"}},
    {"Vec4TooLong", door(R"("tint": [1, 2, 3, 4, 5])"), kScene, kDoorWhere + ".tint",
     {"an array of 4 numbers", "5 elements"}},
    {"EnumBadName", door(R"("mode": "Opn")"), kScene, kDoorWhere + ".mode",
     {"one of `Open`, `Closed`, `Locked`", "did you mean `Open`"}},
    {"EnumGivenNumber", door(R"("mode": 1)"), kScene, kDoorWhere + ".mode", {"one of `Open`"}},
    {"ObjectGivenBareString", door(R"("target": "Wall")"), kScene, kDoorWhere + ".target",
     {"expects an object reference", R"(string "Wall")"}},
    {"ObjectRefWithComponentMember", door(R"("target": {"ref": "Wall", "component": "BoxCollider"})"), kScene,
     kDoorWhere + ".target", {"no member `component`"}},
    {"ComponentRefWithoutClass", door(R"("box": {"ref": "Wall"})"), kScene, kDoorWhere + ".box",
     {"expects a component reference"}},
    {"TemplateGivenObject", door(R"("spawn": {"name": "Crate"})"), kScene, kDoorWhere + ".spawn",
     {"expects a template name"}},
    {"ArrayGivenSingleValue", door(R"("stops": {"ref": "Wall"})"), kScene, kDoorWhere + ".stops",
     {"expects an array"}},
    {"ArrayElementWrongKind", door(R"("codes": [1, "2"])"), kScene, kDoorWhere + ".codes[1]",
     {"element 1 of field `codes` of Door expects an integer"}},

    // References.
    {"DanglingChild", door(R"("target": {"ref": "Group/Nobody"})"), kScene, kDoorWhere + ".target",
     {"dangling reference", "`Group` has no child named `Nobody`"}},
    {"DanglingRoot", door(R"("target": {"ref": "Nowhere"})"), kScene, kDoorWhere + ".target",
     {"dangling reference", "no root object is named `Nowhere`"}},
    {"EmptyPathSegment", door(R"("target": {"ref": "Group//Twin"})"), kScene, kDoorWhere + ".target",
     {"dangling reference", "empty name"}},
    {"DanglingInsideArray", door(R"("stops": [{"ref": "Wall"}, {"ref": "Wal"}])"), kScene,
     kDoorWhere + ".stops[1]", {"element 1 of field `stops`", "dangling reference"}},
    {"DuplicateSiblingUsedByPath", door(R"("target": {"ref": "Group/Twin"})"), kScene, kDoorWhere + ".target",
     {"duplicate sibling name used by a path", "2 children of `Group` are named `Twin`"}},
    {"DuplicateRootUsedByPath",
     scene(R"({"name": "Wall"}, {"name": "Probe", "components": [{"type": "Door", "target": {"ref": "Wall"}}]})"),
     kScene, kDoorWhere + ".target", {"duplicate sibling name used by a path", "2 root objects are named `Wall`"}},
    {"ComponentNotOnObject", door(R"("box": {"ref": "Ball", "component": "BoxCollider"})"), kScene,
     kDoorWhere + ".box", {"`Ball`", "has no BoxCollider component"}},
    {"ComponentNotAcceptable", door(R"("box": {"ref": "Ball", "component": "SphereCollider"})"), kScene,
     kDoorWhere + ".box", {"cannot hold a SphereCollider component", "it takes `BoxCollider`"}},
    {"ComponentNotAcceptableInArray",
     door(R"("colliders": [{"ref": "Wall", "component": "BoxCollider"}, {"ref": "Probe", "component": "Door"}])"),
     kScene, kDoorWhere + ".colliders[1]", {"cannot hold a Door component", "`CapsuleCollider`"}},
    {"ComponentRefUnknownClass", door(R"("box": {"ref": "Wall", "component": "BoxColider"})"), kScene,
     kDoorWhere + ".box", {"unknown class `BoxColider`", "did you mean `BoxCollider`"}},
    {"UnknownTemplate", door(R"("spawn": "Crat")"), kScene, kDoorWhere + ".spawn",
     {"template `Crat`", "did you mean `Crate`"}},

    // Object members.
    {"UnknownObjectMember", scene(R"({"name": "Probe", "positon": [0, 0, 0]})"), kScene, "Probe",
     {"unknown member `positon`", "did you mean `position`"}},
    {"ObjectMemberTwice", scene(R"({"name": "Probe", "tag": "A", "tag": "B"})"), kScene, "Probe",
     {"member `tag` appears more than once"}},
    {"RootWithoutName", scene(R"({"tag": "Player"})"), kScene, "objects[3]", {"missing required member `name`"}},
    {"ChildWithoutName", scene(R"({"name": "Probe", "children": [{"name": "Ok"}, {"layer": 1}]})"), kScene,
     "Probe/children[1]", {"missing required member `name`"}},
    {"ObjectNotAnObject", scene(R"(7)"), kScene, "objects[3]", {"must be a JSON object", "number 7"}},
    {"LayerOutOfRange", scene(R"({"name": "Probe", "layer": 32})"), kScene, "Probe",
     {"`layer` must be an integer from 0 to 31", "number 32"}},
    {"PositionTooShort", scene(R"({"name": "Probe", "position": [1, 2]})"), kScene, "Probe",
     {"`position` must be an array of 3 numbers"}},
    {"ActiveNotBool", scene(R"({"name": "Probe", "active": 1})"), kScene, "Probe", {"`active` must be true or false"}},

    // Scene files.
    {"SceneUnknownMember", {{kScene, R"({"name": "Main", "objects": [], "lights": []})"}}, kScene, "lights",
     {"unknown member `lights`"}},
    {"SceneWithoutName", {{kScene, R"({"objects": []})"}}, kScene, "", {"missing required member `name`"}},
    {"SceneObjectsNotArray", {{kScene, R"({"name": "Main", "objects": {}})"}}, kScene, "objects",
     {"must be an array"}},
    {"SceneSyntaxError", {{kScene, "{\n  \"name\": \"Main\",\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     kScene, "", {"invalid JSON at line 4, column 18"}},
    {"SceneSyntaxErrorOnFirstLine", {{kScene, R"({"name" "Main"})"}}, kScene, "",
     {"invalid JSON at line 1, column 9"}},
    {"SceneSyntaxErrorColumnCountsCharacters", {{kScene, "\xEF\xBB\xBF{\"name\": \"Gr\xC3\xB6\xC3\x9F" "e\" \"x\"}"}},
     kScene, "", {"invalid JSON at line 1, column 18"}},
    {"SceneTruncated", {{kScene, "{\"name\": \"Main\",\n \"objects\": ["}}, kScene, "",
     {"invalid JSON at line 2"}},
    {"SceneNumberOverflow", scene(R"({"name": "Probe", "position": [1e400, 0, 0]})"), kScene, "",
     {"invalid JSON", "overflow"}},
    {"SceneTooDeep", {{kScene, std::string(300, '[') + std::string(300, ']')}}, kScene, "",
     {"the JSON nests deeper than 200 levels at line 1, column 201"}},
    {"MissingSceneFile", project(R"({"name": "Demo", "scenes": ["scenes/main.json", "scenes/gone.json"]})"),
     "project.json", "scenes[1]", {"cannot read scene file", "scenes/gone.json", "not found"}},
    {"DuplicateSceneNames",
     merged(project(R"({"name": "Demo", "scenes": ["scenes/main.json", "scenes/other.json"]})"),
            {{"scenes/other.json", R"({"name": "Main"})"}}),
     "scenes/other.json", "name", {"scene name `Main` is already used by scene 0", "unique"}},

    // Bodies and shapes that cannot be.
    {"MassNotAboveZero", scene(R"({"name": "Probe", "components": [{"type": "RigidBody", "mass": 0}]})"), kScene,
     "Probe component 0 (RigidBody).mass", {"field `mass` of RigidBody expects a number above 0", "number 0"}},
    {"NegativeBoxSize", scene(R"({"name": "Probe", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})"), kScene,
     "Probe component 0 (BoxCollider).size", {"expects no negative number"}},
    {"NegativeRadius", scene(R"({"name": "Probe", "components": [{"type": "SphereCollider", "radius": -0.5}]})"), kScene,
     "Probe component 0 (SphereCollider).radius", {"expects a number of at least 0"}},
    // A character motor that cannot walk.
    {"NegativeWalkSpeed",
     scene(R"({"name": "Hero", "components": [{"type": "RigidBody"}, {"type": "CharacterMotor", "walkSpeed": -3}]})"),
     kScene, "Hero component 1 (CharacterMotor).walkSpeed", {"field `walkSpeed` of CharacterMotor expects a number of at least 0"}},
    {"NegativeAcceleration",
     scene(R"({"name": "Hero", "components": [{"type": "RigidBody"}, {"type": "CharacterMotor", "acceleration": -1}]})"),
     kScene, "Hero component 1 (CharacterMotor).acceleration", {"expects a number of at least 0"}},
    {"NoGroundLayer",
     scene(R"({"name": "Hero", "components": [{"type": "RigidBody"}, {"type": "CharacterMotor", "groundLayer": 0}]})"),
     kScene, "Hero component 1 (CharacterMotor).groundLayer", {"expects a layer mask other than 0", "number 0"}},
    {"MotorWithoutBody", scene(R"({"name": "Hero", "components": [{"type": "CharacterMotor"}]})"), kScene, "Hero",
     {"CharacterMotor has no RigidBody on its object"}},
    {"VelocityBeyondFloats", scene(R"({"name": "Probe", "components": [{"type": "RigidBody", "velocity": [0, 1e39, 0]}]})"),
     kScene, "Probe component 0 (RigidBody).velocity", {"expects an array of 3 numbers", "out of the 32-bit float range"}},
    {"PositionBeyondFloats", scene(R"({"name": "Probe", "position": [0, 1e39, 0]})"), kScene, "Probe",
     {"`position` holds a number out of the 32-bit float range"}},

    // Project files.
    {"IgnoredLayerPairOutOfRange",
     project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "ignoreLayerCollisions": [[0, 8], [3, 32]]})"),
     "project.json", "ignoreLayerCollisions[1]", {"pair [A, B] of layers 0 to 31"}},
    {"ProjectUnknownMember", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "scenez": []})"),
     "project.json", "scenez", {"unknown member `scenez`", "did you mean `scenes`"}},
    {"ProjectWithoutName", project(R"({"scenes": ["scenes/main.json"]})"), "project.json", "",
     {"missing required member `name`"}},
    {"ProjectWithoutScenes", project(R"({"name": "Demo", "scenes": []})"), "project.json", "scenes",
     {"at least one scene"}},
    {"SceneEntryNotAPath", project(R"({"name": "Demo", "scenes": ["scenes/main.json", 3]})"), "project.json",
     "scenes[1]", {"file path", "number 3"}},
    {"TimestepNotPositive", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "fixedTimestep": 0})"),
     "project.json", "fixedTimestep", {"greater than 0"}},
    {"GravityTooShort", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "gravity": [0, -9]})"),
     "project.json", "gravity", {"an array of 3 numbers"}},
    {"ScreenTooLarge", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "screen": [100000, 100000]})"),
     "project.json", "screen", {"each from 16 to 16384", "found [100000,100000]"}},
    {"ScreenBeyond32Bits", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "screen": [2147483648, 720]})"),
     "project.json", "screen", {"each from 16 to 16384", "found [2147483648,720]"}},
    {"ScreenTooSmall", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "screen": [1280, 15]})"),
     "project.json", "screen", {"each from 16 to 16384"}},
    {"ScreenNotWholePixels", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "screen": [1280.5, 720]})"),
     "project.json", "screen", {"in whole pixels"}},
    {"ScreenNotAPair", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "screen": [1280]})"),
     "project.json", "screen", {"[width, height]", "an array of 1 element"}},
    {"DataDirWithNul", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "dataDir": "da\u0000ta"})"),
     "project.json", "dataDir", {"without a NUL character"}},
    {"QualityLevelsNotNames", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "qualityLevels": [1]})"),
     "project.json", "qualityLevels", {"non-empty strings"}},
    {"ProjectSyntaxError", project("{\"name\": \"Demo\",\n"), "project.json", "", {"invalid JSON at line 2"}},
    {"RepeatedMemberInRawAssets",
     project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "assets": {"sounds": {"a": 1, "a": 2}}})"),
     "project.json", "/assets/sounds", {"member `a` appears more than once"}},

    // The advertising configuration the project names: a run does not start without a good one.
    {"AdConfigurationMissing", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "ads": "ads.json"})"),
     "ads.json", "", {"the advertising configuration cannot be read"}},
    {"AdConfigurationBroken",
     merged(project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "ads": "ads.json"})"), {{"ads.json", "[]"}}),
     "ads.json", "", {"the advertising configuration must be a JSON object"}},

    // Templates.
    {"TemplateFileFieldError", {{"templates/crate.json", R"({"name": "Crate", "components": [{"type": "Door",
        "speed": "x"}]})"}},
     "templates/crate.json", "Crate component 0 (Door).speed", {"expects a number"}},
    {"TemplatePathMustStartAtItsRoot", {{"templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}],
        "components": [{"type": "Door", "target": {"ref": "Lid"}}]})"}},
     "templates/crate.json", "Crate component 0 (Door).target",
     {"dangling reference", "start with its root's name `Crate`"}},
    {"TemplateCannotReachTheScene", {{"templates/crate.json", R"({"name": "Crate",
        "components": [{"type": "Door", "target": {"ref": "Crate/Wall"}}]})"}},
     "templates/crate.json", "Crate component 0 (Door).target", {"`Crate` has no child named `Wall`"}},
    {"InlineTemplateError", project(R"({"name": "Demo", "scenes": ["scenes/main.json"], "assets": {"templates": {
        "Spark": {"name": "Spark", "components": [{"type": "Lamp", "brightness": "hi"}]}}}})"),
     "project.json", "assets.templates.Spark: Spark component 0 (Lamp).brightness", {"expects a number"}},
    {"MissingTemplateFile", project(R"({"name": "Demo", "scenes": ["scenes/main.json"],
        "assets": {"templates": {"Crate": "templates/nope.json"}}})"),
     "project.json", "assets.templates.Crate", {"cannot read template file", "templates/nope.json", "not found"}},
    {"TemplateOfWrongKind", project(R"({"name": "Demo", "scenes": ["scenes/main.json"],
        "assets": {"templates": {"Crate": 5}}})"),
     "project.json", "assets.templates.Crate", {"object description or the path of a template file"}},
};

class BrokenInput : public ::testing::TestWithParam<BrokenCase> {
 protected:
  // The classes must be registered before checkProject runs; with an empty registry even the Doors
  // in kValid would be unknown.
  void SetUp() override { filetest::registerTestClasses(registry); }
  host::ScriptRegistry registry;
  TempProject dir;
};

// Lays the case's files over the valid project, checks it once and compares file, place and
// wording separately, so a failure shows which of the three is off.
TEST_P(BrokenInput, ReportsOneProblemWithFilePlaceAndExpectation) {
  const BrokenCase& c = GetParam();
  dir.writeAll(merged(kValid, c.files));
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  // The full list is gathered before the first assertion, so a wrong count shows what was reported
  // and not just how many.
  std::string all;
  for (const auto& p : problems) all += p.formatted() + "\n";
  // Has to be an assertion that stops the test, because the lines below index the first problem.
  // Requiring exactly one also catches follow-up reports, where one mistake sets off a second
  // message elsewhere.
  ASSERT_EQ(problems.size(), 1u) << all;
  // The case holds a path relative to the project, and shown() turns it into the form that
  // problems use.
  EXPECT_EQ(problems[0].file, dir.shown(c.file));
  EXPECT_EQ(problems[0].where, c.where);
  // Looks for fragments, so wording around them can change freely. Positions inside them are
  // exact: in the case that counts characters, the text after the byte order mark is {"name":
  // "Größe" "x"}, and the second string opens at column 18. That holds only if the mark counts for
  // nothing and ö and ß count as one column each, though each takes two bytes.
  for (const auto& word : c.words) EXPECT_NE(problems[0].what.find(word), std::string::npos) << all;
}

// Gives every row its own test, named after the row, so a single case can be picked with a gtest
// filter.
INSTANTIATE_TEST_SUITE_P(Files, BrokenInput, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return info.param.name; });

// A plain fixture beside BrokenInput, because gtest does not let TEST_F use a fixture that takes
// parameters. The tests here write their own sets of files and expect several problems, or none.
class Problems : public ::testing::Test {
 protected:
  void SetUp() override { filetest::registerTestClasses(registry); }
  host::ScriptRegistry registry;
  TempProject dir;
};

// The table depends on this: if kValid or the shared roots had a problem of their own, it would be
// added to each case and no count would be one.
TEST_F(Problems, BaseProjectIsValid) {
  dir.writeAll(kValid);
  EXPECT_TRUE(engine::checkProject(dir.path("project.json"), registry).empty());
  // Overwrites the scene file in the same directory and checks again. Two children named Twin pass
  // here, since a repeated name becomes a problem only when a path has to choose between them.
  dir.writeAll(scene("{\"name\": \"Probe\"}"));  // the shared roots, duplicate names unused
  EXPECT_TRUE(engine::checkProject(dir.path("project.json"), registry).empty());
}

// Spreads mistakes over four files and compares the whole list of places in order. An early
// problem must not end the check: the unknown member in project.json comes first and the rest
// still have to follow.
TEST_F(Problems, EveryProblemOfEveryFileIsReportedInFileOrder) {
  dir.writeAll(kValid);
  // Lists a.json and b.json but not main.json. The file from kValid stays on disk, and nothing is
  // expected from it.
  dir.write("project.json", R"({"extra": 1, "name": "Demo", "scenes": ["scenes/a.json", "scenes/b.json"],
      "assets": {"templates": {"Crate": "templates/crate.json"}}})");
  dir.write("templates/crate.json", R"({"name": "Crate", "layer": -1})");
  // Five mistakes at different depths: a layer above 31, an unknown class, text for an integer, a
  // name outside the enum, and a boolean for a number in a child object. The component after the
  // unknown one must still be checked, and so must the children.
  dir.write("scenes/a.json", R"({"name": "A", "objects": [
      {"name": "First", "layer": 40},
      {"name": "Second", "components": [{"type": "Nope"}, {"type": "Door", "count": "many", "mode": "Shut"}],
       "children": [{"name": "Inner", "components": [{"type": "Lamp", "brightness": true}]}]}]})");
  // Ends where a value should begin, so this file gives one syntax problem without a place.
  dir.write("scenes/b.json", "{ \"name\": ");

  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  std::vector<std::pair<std::string, std::string>> places;
  for (const auto& p : problems) places.emplace_back(p.file, p.where);
  // Project file first, then its template, then the scenes in listed order. Within a scene the
  // order follows the text: an object's components by index, their fields as written, then its
  // children. The vectors are compared whole, so an extra, missing or moved entry fails.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {dir.shown("project.json"), "extra"},
      {dir.shown("templates/crate.json"), "Crate"},
      {dir.shown("scenes/a.json"), "First"},
      {dir.shown("scenes/a.json"), "Second component 0"},
      {dir.shown("scenes/a.json"), "Second component 1 (Door).count"},
      {dir.shown("scenes/a.json"), "Second component 1 (Door).mode"},
      {dir.shown("scenes/a.json"), "Second/Inner component 0 (Lamp).brightness"},
      {dir.shown("scenes/b.json"), ""},
  };
  EXPECT_EQ(places, expected);
}

// Covers loadProject, which opens each scene far enough to learn its name but leaves the objects
// inside to loadScene. Of the four scenes, the first has a bad layer, the second repeats its name,
// the third does not exist and the fourth is cut short.
TEST_F(Problems, LoadingTheProjectReportsUnreadableScenesAndSharedNames) {
  dir.writeAll(kValid);
  dir.write("project.json", R"({"name": "Demo", "scenes": ["scenes/main.json", "scenes/copy.json",
      "scenes/gone.json", "scenes/broken.json"]})");
  dir.write("scenes/main.json", R"({"name": "Main", "objects": [{"name": "X", "layer": 99}]})");
  // Reuses the name Main. The problem is expected in this file and not in main.json, because the
  // scene listed first keeps the name.
  dir.write("scenes/copy.json", R"({"name": "Main"})");
  dir.write("scenes/broken.json", R"({"name": )");
  const auto result = engine::loadProject(dir.path("project.json"), registry);
  // Problems in scene files are enough to make the load fail, even though project.json itself
  // parses. The missing scene is reported against project.json, the file that names it, and so
  // stands between the other two in listed order.
  EXPECT_FALSE(result.ok());
  std::vector<std::string> files;
  for (const auto& p : result.problems) files.push_back(p.file);
  // The bad layer in main.json is left to loadScene.
  EXPECT_EQ(files, (std::vector<std::string>{dir.shown("scenes/copy.json"), dir.shown("project.json"),
                                             dir.shown("scenes/broken.json")}));
}

// Nothing is written to the directory, so the project file itself is what cannot be read. This
// must come back as a problem in the list like the others.
TEST_F(Problems, MissingProjectFileNamesThePath) {
  const auto problems = engine::checkProject(dir.path("nothing.json"), registry);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, dir.shown("nothing.json"));
  // The path has to be in the text too, so the message makes sense when shown without its file.
  EXPECT_NE(problems[0].what.find(dir.shown("nothing.json")), std::string::npos);
  EXPECT_NE(problems[0].what.find("not found"), std::string::npos);
}

// Pins the printed line exactly, unlike the table, which looks at fragments. Any change to the
// separators or to this message shows up here.
TEST_F(Problems, FormattedLineJoinsFilePlaceAndText) {
  dir.writeAll(merged(kValid, door(R"("speed": "fast")")));
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  // Stops the test when the count is wrong, since the next check reads the first entry.
  ASSERT_EQ(problems.size(), 1u);
  // The parts are joined by a colon and a space: file, then place, then text. Here the place is
  // "Probe component 0 (Door).speed" and the text starts at "field `speed`".
  EXPECT_EQ(problems[0].formatted(), dir.shown("scenes/main.json") +
                                         ": Probe component 0 (Door).speed: field `speed` of Door expects a number, "
                                         "found string \"fast\"");
}

}  // namespace
