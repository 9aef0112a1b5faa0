// Loading valid projects and scenes: every member read, every default right.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "support/project_files.h"

namespace {

using filetest::TempProject;

// The tests write a project's JSON files through the fixture's dir, load them with
// engine::loadProject, and hand the loaded project on to engine::loadScene or
// engine::parseObjectDescription. Results are compared member by member, and refused input is
// judged by the file, place or text of its problems. Each load looks classes up in the fixture's
// registry, so SetUp has to fill it before a test body runs. This helper joins problems one per
// line, so a failed expectation prints the reasons and no problems gives an empty string.
std::string formatted(const std::vector<engine::Diagnostic>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.formatted() + "\n";
  return out;
}

class ProjectLoad : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the registry starts empty every time and
  // must be filled here before components such as Door can be resolved.
  void SetUp() override { filetest::registerTestClasses(registry); }
  host::ScriptRegistry registry;
  TempProject dir;
};

TEST_F(ProjectLoad, MinimalProjectTakesDefaults) {
  // Only the two required members are given, so apart from the name, the file and the scene list,
  // the values checked below come from the loader's defaults.
  dir.write("game.json", R"({"name": "Min", "scenes": ["only.json"]})");
  dir.write("only.json", R"({"name": "Only"})");
  auto result = engine::loadProject(dir.path("game.json"), registry);
  // ASSERT ends the test here on failure, because the next line dereferences the value.
  ASSERT_TRUE(result.ok()) << formatted(result.problems);
  const auto& p = *result.value;
  EXPECT_EQ(p.name, "Min");
  EXPECT_EQ(p.file, dir.path("game.json"));
  // Scene paths are written relative to the project file: "only.json" comes back as a path inside
  // the project's directory.
  EXPECT_EQ(p.scenes, std::vector<std::filesystem::path>{dir.path("only.json")});
  // The scene's name is read from inside the scene file, so it is "Only" and not the file name.
  EXPECT_EQ(p.sceneNames, std::vector<std::string>{"Only"});
  EXPECT_EQ(p.qualityLevels, (std::vector<std::string>{"Low", "Medium", "High"}));
  EXPECT_FLOAT_EQ(p.fixedTimestep, 0.02f);
  EXPECT_EQ(p.gravity, host::Vec3(0, -9.81f, 0));
  EXPECT_FALSE(p.dataDir.has_value());
  EXPECT_TRUE(p.templates.empty());

  auto scene = engine::loadScene(p, 0, registry);
  ASSERT_TRUE(scene.ok()) << formatted(scene.problems);
  EXPECT_EQ(scene.value->name, "Only");
  // A scene without an objects member is valid and simply has no roots.
  EXPECT_TRUE(scene.value->roots.empty());
}

TEST_F(ProjectLoad, FullProjectReadsEveryMember) {
  dir.writeAll(filetest::kFullProject);
  auto result = engine::loadProject(dir.path("project.json"), registry);
  ASSERT_TRUE(result.ok()) << formatted(result.problems);
  const auto& p = *result.value;
  EXPECT_EQ(p.scenes, (std::vector<std::filesystem::path>{dir.path("scenes/main.json"), dir.path("scenes/second.json")}));
  EXPECT_EQ(p.sceneNames, (std::vector<std::string>{"Main", "Second"}));
  EXPECT_EQ(p.qualityLevels, (std::vector<std::string>{"Fast", "Pretty"}));
  EXPECT_FLOAT_EQ(p.fixedTimestep, 0.01f);
  EXPECT_EQ(p.gravity, host::Vec3(0, -20, 0.5f));
  EXPECT_EQ(p.dataDir, dir.path("data"));
  EXPECT_EQ(p.screenSize, host::Vec2(16, 16384));  // the smallest and the largest side
  EXPECT_EQ(p.assets.others["sounds"]["click"], "click.wav");

  ASSERT_EQ(p.templates.size(), 2u);
  const auto& crate = p.templates.at("Crate");
  EXPECT_EQ(crate.name, "Crate");
  ASSERT_EQ(crate.components.size(), 2u);
  // The class name in the file has been resolved to the registered class, which cls points at.
  EXPECT_EQ(crate.components[1].cls->name, "Door");
  ASSERT_EQ(crate.children.size(), 1u);
  EXPECT_EQ(crate.children[0].name, "Lid");
  const auto& spark = p.templates.at("Spark");
  ASSERT_EQ(spark.components.size(), 1u);
  // A field is a pair: the registered field first, then the value given for it in the file.
  EXPECT_EQ(spark.components[0].fields[0].second, 2);
}

TEST_F(ProjectLoad, SceneKeepsObjectsComponentsAndFieldsInFileOrder) {
  dir.writeAll(filetest::kFullProject);
  auto project = engine::loadProject(dir.path("project.json"), registry);
  ASSERT_TRUE(project.ok()) << formatted(project.problems);
  auto result = engine::loadScene(*project.value, 0, registry);
  ASSERT_TRUE(result.ok()) << formatted(result.problems);
  const auto& scene = *result.value;
  EXPECT_EQ(scene.name, "Main");
  EXPECT_EQ(scene.file, dir.shown("scenes/main.json"));
  ASSERT_EQ(scene.roots.size(), 3u);

  const auto& plain = scene.roots[0];
  EXPECT_EQ(plain.name, "Plain");
  EXPECT_EQ(plain.tag, "Untagged");
  EXPECT_EQ(plain.layer, 0);
  EXPECT_TRUE(plain.active);
  EXPECT_EQ(plain.position, host::Vec3(0, 0, 0));
  EXPECT_EQ(plain.rotation, host::Vec3(0, 0, 0));
  EXPECT_EQ(plain.scale, host::Vec3(1, 1, 1));
  EXPECT_TRUE(plain.components.empty());

  const auto& gate = scene.roots[1];
  EXPECT_EQ(gate.tag, "Finish");
  EXPECT_EQ(gate.layer, 5);
  EXPECT_FALSE(gate.active);
  EXPECT_EQ(gate.position, host::Vec3(1, 2, 3));
  EXPECT_EQ(gate.rotation, host::Vec3(0, 90, 0));  // kept as Euler degrees
  EXPECT_EQ(gate.scale, host::Vec3(2, 2, 2));
  ASSERT_EQ(gate.children.size(), 1u);
  // Nesting is kept below the first level: Knob is a grandchild of the gate.
  EXPECT_EQ(gate.children[0].children[0].name, "Knob");

  std::vector<std::string> classes;
  // Gathering the names lets one comparison check order, count and repeats together. BoxCollider
  // and Door each occur twice, so components must not be merged by class.
  for (const auto& c : gate.components) classes.push_back(c.cls->name);
  EXPECT_EQ(classes, (std::vector<std::string>{"SphereCollider", "BoxCollider", "BoxCollider", "Door", "Door"}));

  std::vector<std::string> fields;
  // Component 3 is the first Door in the list above. Its fields must follow the file, not the
  // order of registration or of the alphabet.
  for (const auto& [field, value] : gate.components[3].fields) fields.push_back(field->name);
  EXPECT_EQ(fields, (std::vector<std::string>{"speed", "locked", "count", "label", "hinge", "offset", "tint", "mode",
                                              "target", "box", "anyCollider", "stops", "colliders", "codes",
                                              "spawn"}));
  EXPECT_EQ(gate.components[3].fields[0].second, 2.5);

  // The `fields` form is how a field named `type` is set.
  const auto& sliding = gate.components[4];
  // This is the second Door. Its class is still Door, while "sliding" went to the field called
  // type, so the two uses of that name stay apart.
  ASSERT_EQ(sliding.fields.size(), 2u);
  EXPECT_EQ(sliding.fields[0].first->name, "type");
  EXPECT_EQ(sliding.fields[0].second, "sliding");

  // Siblings may share a name as long as no path goes through it.
  EXPECT_EQ(scene.roots[2].children.size(), 2u);
}

TEST_F(ProjectLoad, CheckFindsNothingInAValidProject) {
  dir.writeAll(filetest::kFullProject);
  // Comparing the text instead of testing for an empty list makes a failure print the problems
  // themselves.
  EXPECT_EQ(formatted(engine::checkProject(dir.path("project.json"), registry)), "");
}

TEST_F(ProjectLoad, LoadingTheProjectDoesNotCheckScenesBeyondTheirNames) {
  dir.writeAll(filetest::kFullProject);
  // This must come after writeAll, as it replaces the second scene. The name stays valid and only
  // the layer is wrong.
  dir.write("scenes/second.json", R"({"name": "Second", "objects": [{"name": "X", "layer": 99}]})");
  auto project = engine::loadProject(dir.path("project.json"), registry);
  // Loading the project reads the name of that scene but does not report its bad layer. The
  // problem appears only when loadScene reads index 1.
  ASSERT_TRUE(project.ok()) << formatted(project.problems);
  auto scene = engine::loadScene(*project.value, 1, registry);
  EXPECT_FALSE(scene.ok());
  ASSERT_EQ(scene.problems.size(), 1u);
  EXPECT_EQ(scene.problems[0].where, "X");
}

TEST_F(ProjectLoad, SceneIndexOutOfRangeIsAProblem) {
  dir.writeAll(filetest::kFullProject);
  auto project = engine::loadProject(dir.path("project.json"), registry);
  ASSERT_TRUE(project.ok()) << formatted(project.problems);
  // The project has two scenes, so 0 and 1 are valid, and these are the nearest indexes outside on
  // either side.
  for (int32_t index : {-1, 2}) {
    auto scene = engine::loadScene(*project.value, index, registry);
    EXPECT_FALSE(scene.ok());
    // The count is asserted first because reading problems[0] of an empty list would be undefined.
    ASSERT_EQ(scene.problems.size(), 1u);
    EXPECT_NE(scene.problems[0].what.find("out of range"), std::string::npos);
  }
}

TEST_F(ProjectLoad, ObjectDescriptionOutsideAFile) {
  dir.writeAll(filetest::kFullProject);
  auto project = engine::loadProject(dir.path("project.json"), registry);
  ASSERT_TRUE(project.ok()) << formatted(project.problems);

  // The ref path starts at the described object's own name, and "Crate" is looked up among the
  // templates of the loaded project.
  const auto valid = nlohmann::json::parse(R"({"name": "Probe", "children": [{"name": "Eye"}],
      "components": [{"type": "Door", "target": {"ref": "Probe/Eye"}, "spawn": "Crate"}]})");
  // The last argument is the file name that problems will carry, as the broken description below
  // shows.
  auto ok = engine::parseObjectDescription(valid, *project.value, registry, "scenario.json");
  ASSERT_TRUE(ok.ok()) << formatted(ok.problems);
  EXPECT_EQ(ok.value->children[0].name, "Eye");

  // Door is a known class, so the unknown template name is the only thing wrong here.
  const auto broken = nlohmann::json::parse(R"({"name": "Probe", "components": [{"type": "Door", "spawn": "Nope"}]})");
  auto bad = engine::parseObjectDescription(broken, *project.value, registry, "scenario.json");
  EXPECT_FALSE(bad.ok());
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0].file, "scenario.json");
  // The place reads as object path, component index counted from 0, class in brackets, then the
  // field.
  EXPECT_EQ(bad.problems[0].where, "Probe component 0 (Door).spawn");
}

}  // namespace
