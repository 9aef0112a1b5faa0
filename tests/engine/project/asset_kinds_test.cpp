// Project asset kinds that renderers and animators name: what the project
// checker reports for each malformed entry, and asset fields of the wrong kind.
#include <gtest/gtest.h>

#include "engine/project/loader.h"
#include "host/audio.h"
#include "host/particles.h"
#include "host/rendering.h"
#include "support/project_files.h"

namespace filetest {
namespace {

// Runs the project checker on a two-file project for each table row and compares the single
// problem it reports, or the absence of one, with the row. A row supplies the `assets` object and
// the component on "Probe"; the test splices both into JSON text, writes the files and passes
// checkProject the registry that SetUp filled. Painter gives scene JSON three fields that name a
// sprite, a material and a clip. Rows about assets alone leave the component text empty.
class Painter : public host::SceneScript {
 public:
  host::Ref<host::Sprite> sprite;
  host::Ref<host::Material> material;
  host::Ref<host::AudioClip> clip;
};

struct Case {
  const char* name;
  const char* assets;     // the project's `assets`
  const char* component;  // the component on object "Probe"
  const char* where;      // expected place of the single problem; empty for none
  const char* words;      // expected in it
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AssetKinds : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The class and field names given here are the ones the JSON in kPainter and the table must
    // spell, because components are matched to classes by name.
    registry.add<Painter>("Painter").field("sprite", &Painter::sprite).field("material", &Painter::material).field("clip", &Painter::clip);
    registry.add<host::ParticleSystem>("ParticleSystem", false).field("duration", &host::ParticleSystem::duration);
  }
  host::ScriptRegistry registry;
  TempProject dir;
};

TEST_P(AssetKinds, AreCheckedWithFileAndPlace) {
  const Case& c = GetParam();
  dir.write("project.json", std::string(R"({"name": "p", "scenes": ["s.json"], "assets": )") + c.assets + "}");
  // An empty component text leaves `"components": []`, which still parses, so a row can test the
  // assets on their own.
  dir.write("s.json", std::string(R"({"name": "S", "objects": [{"name": "Probe", "components": [)") + c.component + "]}]}");
  const auto problems = engine::checkProject(dir.path("project.json"), registry);
  const engine::Diagnostic* problem = expectOneProblemHolding(problems, c.words);
  // A row that expects no problem ends here, as there is no file or place to compare.
  if (!problem) return;
  // `where` also picks the file: a row that sets it must be reported in project.json, and a row
  // without it in s.json, where the place is not compared.
  EXPECT_NE(problem->file.find(*c.where ? "project.json" : "s.json"), std::string::npos);
  if (*c.where) {
    EXPECT_EQ(problem->where, c.where);
  }
}

// Coin has both sprite members and Dot has none, so an empty sprite entry must pass as well.
constexpr const char* kGood = R"({"sprites": {"Coin": {"size": [0.5, 0.5], "image": "coin.png"}, "Dot": {}},
  "materials": {"Wall": {"vectors": {"_Position": [0, 0, 0, 0]}}}})";
constexpr const char* kPainter = R"({"type": "Painter", "sprite": "Coin", "material": "Wall"})";

// A name is looked up in the table of its field's kind: "Coin" exists under sprites, yet a
// material field naming it is a problem. The duration rows fix the bound from both sides, with
// -0.5 reported and 0 accepted. In [[0, 0], [0, 1]] the second key repeats time 0, so equal times
// are refused and the place is keys[1], the later key.
const Case kCases[] = {
    {"SpritesAndMaterialsByName", kGood, kPainter, "", ""},
    {"SpriteNamedByAMaterialField", kGood, R"({"type": "Painter", "material": "Coin"})", "",
     "not in the project's assets.materials"},
    {"UnknownSprite", kGood, R"({"type": "Painter", "sprite": "Coins"})", "", "not in the project's assets.sprites"},
    {"SpritesNotAnObject", R"({"sprites": ["Coin"]})", "", "assets.sprites", "expects an object"},
    {"SpriteSizeNegative", R"({"sprites": {"Coin": {"size": [-1, 1]}}})", "", "assets.sprites.Coin.size",
     "neither below 0"},
    {"SpriteImageNotAString", R"({"sprites": {"Coin": {"image": 3}}})", "", "assets.sprites.Coin.image",
     "image file path"},
    {"SpriteUnknownMember", R"({"sprites": {"Coin": {"colour": 3}}})", "", "assets.sprites.Coin.colour",
     "unknown member `colour`"},
    {"MaterialVectorOfThree", R"({"materials": {"Wall": {"vectors": {"_Position": [0, 0, 0]}}}})", "",
     "assets.materials.Wall.vectors._Position", "array of 4 numbers"},
    {"CurveAndController", R"({"curves": {"Ramp": {"keys": [[0, 0], [1, 1, 0.5, 0.5]]}},
       "animatorControllers": {"C": {"states": ["Idle"], "parameters": {"Move": 0, "On": false}}}})", "", "", ""},
    {"CurveTimesNotIncreasing", R"({"curves": {"Ramp": {"keys": [[0, 0], [0, 1]]}}})", "", "assets.curves.Ramp.keys[1]",
     "key times must increase"},
    {"CurveKeyOfThree", R"({"curves": {"Ramp": {"keys": [[0, 0, 1]]}}})", "", "assets.curves.Ramp.keys[0]",
     "[TIME, VALUE, IN, OUT]"},
    {"ControllerStateTwice", R"({"animatorControllers": {"C": {"states": ["Idle", "Idle"]}}})", "",
     "assets.animatorControllers.C.states[1]", "listed more than once"},
    {"ControllerParameterText", R"({"animatorControllers": {"C": {"parameters": {"Move": "fast"}}}})", "",
     "assets.animatorControllers.C.parameters.Move", "expects a number"},
    {"NegativeDuration", "{}", R"({"type": "ParticleSystem", "duration": -0.5})", "",
     "field `duration` of ParticleSystem expects a number of at least 0, found"},
    {"ZeroDuration", "{}", R"({"type": "ParticleSystem", "duration": 0})", "", ""},
    {"MaterialNotAnObject", R"({"materials": {"Wall": 1}})", "", "assets.materials.Wall", "expects {\"vectors\""},
    {"ClipsByNameWithOrWithoutAFile", R"({"clips": ["beep", {"name": "jump", "file": "jump.wav"}]})",
     R"({"type": "Painter", "clip": "jump"})", "", ""},
    {"ClipWithoutAName", R"({"clips": [{"file": "jump.wav"}]})", "", "assets.clips[0].name", "non-empty clip name"},
    {"ClipFileNotAString", R"({"clips": [{"name": "jump", "file": 1}]})", "", "assets.clips[0].file", "WAV file path"},
    {"ClipUnknownMember", R"({"clips": [{"name": "jump", "volume": 1}]})", "", "assets.clips[0].volume",
     "unknown member `volume`"},
    {"ClipNeitherNameNorObject", R"({"clips": ["beep", 3]})", "", "assets.clips[1]", "expects a clip name or"},
};

// Row names become part of the gtest test names, so they must be unique and use letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, AssetKinds, ::testing::ValuesIn(kCases), [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace filetest
