// Every scenario check can fail: tests/scenarios/must-fail/checks/ holds a
// scenario per check kind that fails that check, and only it, with the
// failure listed here. A kind without one, or a scenario named after a kind
// that is gone, fails the first test.
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"
#include "support/test_scripts.h"

namespace enginetest {
namespace {

// Built from the source directory set at compile time, so the tests find the scenarios whatever
// directory they are run from.
const std::filesystem::path kChecks = std::filesystem::path(EW_SOURCE_DIR) / "tests/scenarios/must-fail/checks";

// The only failure of each scenario, keyed by its file name: KIND, or
// KIND-WHAT for another way the check fails.
const std::map<std::string, std::string, std::less<>> kFailures = {
    {"active", "frame 0: steps[0].expect.active: expected \"Door\" active, found inactive"},
    {"active-missing", "frame 0: steps[0].expect.active: expected an object \"Window\", found none"},
    {"ads", "frame 0: steps[0].expect.ads.requests: expected 1 [{\"format\":\"banner\"}], found 0 []"},
    {"anchoredPosition", "frame 0: steps[0].expect.anchoredPosition: expected \"Canvas/Volume\" [0,0], found [0.0,-100.0]"},
    {"animator", "frame 0: steps[0].expect.animator: expected \"Mover\" parameter \"Speed\" 1, found 0"},
    {"animator-parameter", "frame 0: steps[0].expect.animator: expected \"Mover\" to have a parameter \"Sped\", it has none"},
    {"count", "frame 0: steps[0].expect.count: expected 2 at \"Door\", found 1"},
    {"crossfades", "frame 1: steps[1].expect.crossfades: expected \"Mover\" [[\"Sit\",0.25]], found [[\"Sit\",0.30000001192092896]]"},
    // The first of two BoxColliders is disabled.
    {"enabled", "frame 1: steps[1].expect.enabled: expected the BoxCollider on \"Twin\" enabled, found it disabled"},
    {"enabled-missing", "frame 0: steps[0].expect.enabled: expected a Button on \"Door\", found none"},
    {"events", "frame 0: steps[0].expect.events: expected \"Door\" to raise [\"onStart\"], found []"},
    {"exists", "frame 0: steps[0].expect.exists: expected \"Door\" to not exist, found it exists"},
    {"field", "frame 0: steps[0].expect.field: expected Controls.key on \"Controls\" = \"score\", found \"count\""},
    {"field-missing", "frame 0: steps[0].expect.field: Controls has no field `keys`"},
    {"file", "frame 0: steps[0].expect.file: expected \"player.save\" to exist in the data directory, found it missing"},
    {"ik", "frame 1: steps[1].expect.ik: expected \"Mover LeftHand weight\" 1, found 0.5"},
    {"log",
     "frame 1: steps[1].expect.log: expected the line \"info: never written\" (in this order), found "
     "[\"info: c.create\",\"info: c.enable\",\"info: c.stored -1\"]"},
    {"logExact",
     "frame 1: steps[1].expect.logExact: expected [\"info: c.create\",\"info: c.enable\"], found "
     "[\"info: c.create\",\"info: c.enable\",\"info: c.stored -1\"]"},
    {"material", "frame 0: steps[0].expect.material: expected \"Lamp _Tint\" [1,0,0,1], found [1.0,1.0,1.0,1.0]"},
    {"material-property", "frame 0: steps[0].expect.material: expected the material of \"Lamp\" to have a property \"_Tnt\", it has none"},
    {"materialCopies", "frame 0: steps[0].expect.materialCopies: expected \"Glow\" 1, found 0"},
    {"materialCopies-asset", "frame 0: steps[0].expect.materialCopies: expected a material \"Glw\", found none"},
    {"mixer", "frame 0: steps[0].expect.mixer: expected \"Main/Music\" = 1, found 0"},
    {"mixer-parameter", "frame 0: steps[0].expect.mixer: expected \"Main\" to expose \"Musik\", it does not"},
    {"parent", "frame 0: steps[1].expect.parent: expected \"Door\" under \"Controls\", found it under no parent"},
    {"played", "frame 1: steps[1].expect.played: expected \"Probe\" [\"boop\"], found [\"beep\"]"},
    {"played-no-source", "frame 0: steps[0].expect.played: expected an AudioSource on \"Canvas/Play\", found none"},
    {"plays", "frame 0: steps[0].expect.plays: expected \"Mover\" [\"Walk\"], found []"},
    {"position", "frame 0: steps[0].expect.position: expected \"Door\" [0,1,0], found [0.0,0.0,0.0]"},
    {"positions", "frame 0: steps[0].expect.positions: expected the digest 00000000 of every object's position, found d5af176f"},
    {"pref", "frame 0: steps[0].expect.pref: expected \"count\" = int 1, found float 1"},
    {"pref-absent", "frame 0: steps[0].expect.pref: expected \"count\" absent, found int 1"},
    {"qualityLevel", "frame 1: steps[1].expect.qualityLevel: expected \"High\", found 0 (\"Low\")"},
    {"quit", "frame 0: steps[0].expect.quit: expected true, found false"},
    {"rotation", "frame 0: steps[0].expect.rotation: expected \"Door\" [0,10,0] within 1°, found [0.0,0.0,0.0] (10° away)"},
    {"scale", "frame 0: steps[0].expect.scale: expected \"Door\" [2,2,2], found [1.0,1.0,1.0]"},
    {"scene", "frame 2: steps[1].expect.scene: expected \"Arena\", found \"Start\" (index 0)"},
    {"scrollbar", "frame 0: steps[0].expect.scrollbar: expected \"Canvas/Pages\" 0.5, found 0.0"},
    {"sharedMaterial", "frame 0: steps[0].expect.sharedMaterial: expected \"Glow/_Tint\" [0,0,0,1], found [1.0,1.0,1.0,1.0]"},
    {"sharedMaterial-property", "frame 0: steps[0].expect.sharedMaterial: expected \"Glow\" to have a property \"_Tnt\", it has none"},
    {"slider", "frame 0: steps[0].expect.slider: expected \"Canvas/Volume\" 1, found 0.5"},
    {"sprite", "frame 0: steps[0].expect.sprite: expected \"Dot\" \"Square\", found \"Dot\""},
    {"targetFrameRate", "frame 0: steps[0].expect.targetFrameRate: expected 60, found -1"},
    {"text", "frame 0: steps[0].expect.text: expected \"Canvas/Play\" \"Stop\", found \"Play\""},
    {"timeScale", "frame 0: steps[0].expect.timeScale: expected 0, found 1"},
    {"timer", "frame 0: steps[0].expect.timer: expected \"Clock\" paused, found it running"},
    {"timer-elapsed", "frame 6: steps[1].expect.timer: expected \"Clock\" elapsed 0.5 within 0.1, found 0.1"},
    {"velocity", "frame 0: steps[0].expect.velocity: expected \"Body\" [0,0,1], found [0.0,0.0,0.0]"},
    {"velocity-no-body", "frame 0: steps[0].expect.velocity: expected a RigidBody on \"Twin\", found none"},
};

// Cuts at the first dash: "played-no-source" gives "played". Without a dash `find` returns `npos`
// and the whole name is kept. A check kind therefore cannot have a dash in its own name.
std::string kindOf(const std::string& file) { return file.substr(0, file.find('-')); }

// Compares three sets: the registered kinds against the table, the table against the registered
// kinds, and the files on disk against the table. No scenario is played here.
TEST(CheckKinds, EveryKindHasAScenarioThatMustFailAndEveryScenarioAKind) {
  // Looks for the bare kind name, so a variant alone is not enough: "active-missing" does not
  // stand in for "active". The map's `std::less<>` lets it be searched with a `string_view`
  // directly.
  for (std::string_view kind : engine::checkKindNames())
    EXPECT_TRUE(kFailures.contains(kind)) << "check `" << kind << "` has no must-fail case: add " << (kChecks / kind).string()
                                          << ".json, a scenario that fails it, and its failure under \"" << kind << "\" in kFailures";
  for (const auto& [file, failure] : kFailures) {
    const std::string kind = kindOf(file);
    EXPECT_NE(engine::findCheckKind(kind), nullptr) << file << ": there is no check `" << kind << "`";
    // The kind must be followed by a colon, or by a dot when the failure is in a member, as in
    // `ads.requests`. That closing character keeps kinds with a common beginning apart: a failure
    // of `positions` does not count for `position`.
    EXPECT_TRUE(failure.find(".expect." + kind + ":") != std::string::npos || failure.find(".expect." + kind + ".") != std::string::npos)
        << file << ": the failure is not one of `" << kind << "`";
  }
  // `stem` drops the extension, so "active-missing.json" is looked up as "active-missing". Every
  // entry of the directory is looked up, so a stray file of another sort fails the test too.
  for (const auto& entry : std::filesystem::directory_iterator(kChecks))
    EXPECT_TRUE(kFailures.contains(entry.path().stem().string())) << entry.path().string() << " has no failure in kFailures";
}

// Plays each scenario in the table and compares the whole failure text, including the frame, the
// step and the way numbers are printed. A change to a check's wording or number format therefore
// needs the same change in `kFailures`.
TEST(CheckKinds, EachMustFailScenarioFailsOnlyItsCheckWithFrameAndReason) {
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  engine::PlayOptions options;
  // Options hold only a pointer, so the registry is declared first and lives until the last
  // scenario has been played.
  options.registry = &registry;
  for (const auto& [file, failure] : kFailures) {
    SCOPED_TRACE(file);
    // Gives either the diagnostics of a file that could not be read as a scenario or the
    // `Scenario` itself.
    auto parsed = engine::parseScenario(kChecks / (file + ".json"), {});
    if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
      ADD_FAILURE() << problems->front().formatted();
      // Goes on with the next file, so one broken scenario does not hide the results of the
      // others. It also keeps the `std::get` below from throwing on a result that holds no
      // scenario.
      continue;
    }
    // `ElementsAre` with one element demands exactly one failure: a scenario that passes, or that
    // also fails another check, does not match.
    EXPECT_THAT(engine::playScenario(std::get<engine::Scenario>(parsed), options).failures, ::testing::ElementsAre(failure));
  }
}

}  // namespace
}  // namespace enginetest
