// The typed asset descriptions the project reader builds, and the same
// reading of an `assets` object written outside a project file.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "support/project_files.h"

namespace filetest {
namespace {

// Runs the engine's asset reading on small JSON texts and compares the results field by field.
// load() wraps an `assets` text in a temporary project and reads it with loadProject; the
// parameterized test also hands the same text to parseAssetDescriptions and expects both routes to
// agree. One large sample serves both the literal comparison and the agreement test. This function
// only turns problems into text for failure messages.
std::string formatted(const std::vector<engine::Diagnostic>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.formatted() + "\n";
  return out;
}

// Named kinds written out of name order, a clip of each form, every default.
constexpr const char* kEveryKind = R"({
  "mixers": {"Music": {"parameters": {"Volume": -80, "Pitch": 1.5}}, "Effects": {"parameters": {}}},
  "clips": ["jump", {"name": "coin", "file": "sounds/coin.wav"}],
  "sprites": {"Dot": {}, "Coin": {"size": [0.5, 2], "image": "coin.png"}},
  "materials": {"Wall": {"vectors": {"_Color": [1, 0, 0, 1]}}, "Bare": {}},
  "curves": {"Ease": {"keys": [[0, 0], [1, 2, 0.5, -0.5]]}},
  "animatorControllers": {"Creature": {"states": ["Idle", "Walk"], "parameters": {"Move": 2, "On": true}}},
  "templates": {},
  "sounds": {"click": "click.wav"}
})";

class AssetReading : public ::testing::Test {
 protected:
  // Fills the registry before load() passes it to loadProject.
  void SetUp() override { registerTestClasses(registry); }
  // The project's `assets` read from a project file, and its problems.
  engine::LoadResult<engine::ProjectDesc> load(const std::string& assets) {
    // The text is pasted in as raw JSON, so a case may supply a bare 5 as well as an object. The
    // listed scene is written too, so that a missing file does not add to the problem counts.
    dir.write("project.json", R"({"name": "p", "scenes": ["s.json"], "assets": )" + assets + "}");
    dir.write("s.json", R"({"name": "S"})");
    return engine::loadProject(dir.path("project.json"), registry);
  }
  host::ScriptRegistry registry;
  TempProject dir;
};

TEST_F(AssetReading, ProjectReaderDescribesEveryKind) {
  auto result = load(kEveryKind);
  ASSERT_TRUE(result.ok()) << formatted(result.problems);
  // Refers into `result`, which has to stay alive for the rest of the test.
  const engine::AssetDescs& a = result.value->assets;

  using Params = std::map<std::string, float, std::less<>>;
  // Named kinds come out in name order, so "Effects" precedes "Music" although the sample writes
  // it second.
  EXPECT_EQ(a.mixers, (std::vector<engine::MixerDesc>{{"Effects", {}}, {"Music", Params{{"Pitch", 1.5f}, {"Volume", -80}}}}));
  // Clips are an array and keep their written order. A bare string is a clip with an empty file.
  EXPECT_EQ(a.clips, (std::vector<engine::ClipDesc>{{"jump", ""}, {"coin", "sounds/coin.wav"}}));
  // "Dot" is written as {} and shows the defaults: size 1 by 1 and no image.
  EXPECT_EQ(a.sprites, (std::vector<engine::SpriteDesc>{{"Coin", {0.5f, 2}, "coin.png"}, {"Dot", {1, 1}, ""}}));
  ASSERT_EQ(a.materials.size(), 2u);
  EXPECT_EQ(a.materials[0], (engine::MaterialDesc{"Bare", {}}));
  EXPECT_EQ(a.materials[1].vectors.at("_Color"), host::Vec4(1, 0, 0, 1));
  ASSERT_EQ(a.curves.size(), 1u);
  // A key of two numbers leaves the last two fields unset, which is distinct from 0.
  EXPECT_EQ(a.curves[0].keys, (std::vector<engine::CurveKey>{{0, 0, std::nullopt, std::nullopt}, {1, 2, 0.5f, -0.5f}}));
  ASSERT_EQ(a.controllers.size(), 1u);
  EXPECT_EQ(a.controllers[0].states, (std::vector<std::string>{"Idle", "Walk"}));
  // The JSON integer 2 is expected as a float, while true stays a bool.
  EXPECT_EQ(a.controllers[0].parameters.at("Move"), engine::ControllerDesc::Parameter(2.0f));
  EXPECT_EQ(a.controllers[0].parameters.at("On"), engine::ControllerDesc::Parameter(true));
  // A kind without a typed description is kept as raw JSON. The empty "templates" leaves no entry
  // here.
  EXPECT_EQ(a.others, nlohmann::json::parse(R"({"sounds": {"click": "click.wav"}})"));

  EXPECT_EQ(a.names("mixers"), (std::vector<std::string>{"Effects", "Music"}));
  EXPECT_EQ(a.names("clips"), (std::vector<std::string>{"jump", "coin"}));
  EXPECT_EQ(a.names("animatorControllers"), std::vector<std::string>{"Creature"});
  // names() does not list kinds kept in `others`, even though "sounds" has an entry.
  EXPECT_TRUE(a.names("sounds").empty());
}

// Each case's `assets`, given to parseAssetDescriptions and written in a
// project file, gives the same descriptions or the same problems.
struct Case {
  const char* name;
  const char* assets;
  // The exact number both readers must report; 0 means that both must succeed.
  size_t problems;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AssetDescsOutsideAProject : public AssetReading, public ::testing::WithParamInterface<Case> {};

TEST_P(AssetDescsOutsideAProject, MatchTheProjectReader) {
  const Case& c = GetParam();
  const auto fromProject = load(c.assets);
  // "assets.json" is only a label for the diagnostics; no such file is written.
  const auto outside = engine::parseAssetDescriptions(nlohmann::json::parse(c.assets), "assets.json");
  // Both counts are asserted before the loop, which indexes the two lists in step.
  ASSERT_EQ(outside.problems.size(), c.problems) << formatted(outside.problems);
  ASSERT_EQ(fromProject.problems.size(), c.problems) << formatted(fromProject.problems);
  for (size_t i = 0; i < c.problems; ++i) {
    // The file is the one part that differs between the routes, so it is checked against the label
    // and not against the project's diagnostic.
    EXPECT_EQ(outside.problems[i].file, "assets.json");
    EXPECT_EQ(outside.problems[i].where, fromProject.problems[i].where);
    EXPECT_EQ(outside.problems[i].what, fromProject.problems[i].what);
  }
  if (c.problems == 0) {
    ASSERT_TRUE(outside.ok());
    EXPECT_EQ(*outside.value, fromProject.value->assets);
  }
}

// Reading goes on after a fault, so the counts add up. ClipOfEachFault gives 5: one for the
// number, one for the empty string, and three for the object, which lacks a name, has a numeric
// file and carries an unknown "volume". CurveAndControllerFaults gives 3: keys out of order, a
// repeated state and a text parameter.
const Case kCases[] = {
    {"EveryKind", kEveryKind, 0},
    {"NotAnObject", "5", 1},
    {"MixersNotAnObject", R"({"mixers": ["Main"]})", 1},
    {"MixerParameterText", R"({"mixers": {"Main": {"parameters": {"Music": "loud"}}}})", 1},
    {"ClipOfEachFault", R"({"clips": [3, "", {"file": 1, "volume": 2}]})", 5},
    {"SpriteAndMaterialFaults", R"({"sprites": {"Dot": {"size": [-1, 1]}}, "materials": {"Wall": 1}})", 2},
    {"CurveAndControllerFaults", R"({"curves": {"Ramp": {"keys": [[1, 0], [0, 1]]}},
       "animatorControllers": {"C": {"states": ["Idle", "Idle"], "parameters": {"Move": "fast"}}}})", 3},
};

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Assets, AssetDescsOutsideAProject, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace filetest
