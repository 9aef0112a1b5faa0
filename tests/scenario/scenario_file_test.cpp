// Reading scenario files: a member written twice, a number no 32-bit float
// holds and a whole number no 32-bit integer holds are each refused with the
// place, before anything plays.
#include <fstream>

#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "support/temp_dir.h"

namespace {

struct RefusedCase {
  const char* name;
  std::string text;  // the scenario file
  std::string where;
  std::string what;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

std::string withSteps(const std::string& steps) { return R"({"scene": "Main", "steps": [)" + steps + "]}"; }

const std::vector<RefusedCase> kRefusedCases = {
    // Members written twice: the first would otherwise be overridden unseen.
    {"CheckWrittenTwice", withSteps(R"({"expect": {"scene": "NoSuchScene", "scene": "Main"}})"), "steps[0].expect",
     "member `scene` appears more than once"},
    {"StepsWrittenTwice", R"({"steps": [{"press": "Z"}], "steps": [{"frames": 1}]})", "",
     "member `steps` appears more than once"},
    {"PrefWrittenTwice", R"({"prefs": {"level at": 1, "level at": 2}, "steps": []})", "prefs",
     "member `level at` appears more than once"},
    {"StepMemberWrittenTwice",
     withSteps(R"({"frames": 1}, {"set": "Door", "position": [0, 0, 0], "position": [1, 0, 0]})"),
     "steps[1]", "member `position` appears more than once"},

    // Numbers beyond floats, wherever a scenario holds one.
    {"SetPosition", withSteps(R"({"set": "Door", "position": [1e39, 0, 0]})"), "steps[0].position[0]",
     "the number 1e+39 is out of the 32-bit float range"},
    {"SetRotation", withSteps(R"({"set": "Door", "rotation": [0, -1e39, 0]})"), "steps[0].rotation[1]",
     "the number -1e+39 is out of the 32-bit float range"},
    {"MoveVelocity", withSteps(R"({"move": "Door", "velocity": [0, 0, 3.5e38]})"), "steps[0].velocity[2]",
     "out of the 32-bit float range"},
    {"PointerPosition", withSteps(R"({"pointer": "down", "at": [4e38, 10]})"), "steps[0].at[0]",
     "out of the 32-bit float range"},
    {"SliderValue", withSteps(R"({"slider": "Canvas/Volume", "value": 1e300})"), "steps[0].value",
     "out of the 32-bit float range"},
    {"CommandArgument", withSteps(R"({"call": "Door", "script": "Door", "command": "Open", "arg": 1e39})"),
     "steps[0].arg", "out of the 32-bit float range"},
    {"CheckedPosition", withSteps(R"({"expect": {"position": {"Door": [0, 1e39, 0]}}})"),
     "steps[0].expect.position.Door[1]", "out of the 32-bit float range"},
    {"WithinTolerance", withSteps(R"({"expect": {"position": {"Canvas/Door": {"value": [0, 0, 0], "within": 1e39}}}})"),
     R"(steps[0].expect.position["Canvas/Door"].within)", "out of the 32-bit float range"},
    {"ForcedFloatPref", R"({"prefs": {"Ratio": {"float": 1e39}}, "steps": []})", "prefs.Ratio.float",
     "out of the 32-bit float range"},

    // A recording's own members: frame times, digests and whole frames of input.
    {"FrameTimesOfAnotherCount", withSteps(R"({"frames": 3, "dt": [0.01, 0.02]})"), "steps[0].dt",
     "expects seconds above 0 and at most 10, or a list of 3 such numbers, one per frame"},
    {"FrameTimeOfZero", withSteps(R"({"press": "Z", "dt": 0})"), "steps[0].dt", "expects seconds above 0"},
    {"DigestsOfAnotherCount", withSteps(R"({"frames": 2, "digests": ["0123abcd"]})"), "steps[0].digests",
     "expects a list of 2 digests of eight hex digits, one per frame"},
    {"DigestNotHex", withSteps(R"({"frames": 1, "digests": ["0123abcz"]})"), "steps[0].digests", "digests of eight hex digits"},
    {"InputUnknownMember", withSteps(R"({"input": {"down": "Z", "up": "Z"}})"), "steps[0].input", "unknown member `up`"},
    {"InputBadKey", withSteps(R"({"input": {"held": ["D", "Shift"]}})"), "steps[0].input.held", "expects a key"},
    {"InputBadPointerEvent", withSteps(R"({"input": {"pointer": [["down", 1, 2], ["press", 1, 2]]}})"), "steps[0].input.pointer",
     "expects a list of [\"down\" | \"drag\" | \"up\", X, Y]"},
    {"InputButtonsNotAList", withSteps(R"({"input": {"buttons": "A"}})"), "steps[0].input.buttons",
     "expects a list of game-controller button names"},
    {"InputAxisBeyondOne", withSteps(R"({"input": {"axes": {"Horizontal": 1.5}}})"), R"(steps[0].input.axes["Horizontal"])",
     "expects a named value from -1 to 1"},
    {"PersonClosesAdsNotBool", R"({"personClosesAds": 1, "steps": []})", "personClosesAds", "expects true or false"},

    // Whole numbers beyond 32-bit integers would wrap and match something else.
    {"StartScene", R"({"scene": 4294967296, "steps": []})", "scene", "expects a scene name or index"},
    {"SceneCheck", withSteps(R"({"expect": {"scene": 4294967296}})"), "steps[0].expect.scene", "expects a scene name or index"},
    {"QualityCheck", withSteps(R"({"expect": {"qualityLevel": -2147483649}})"), "steps[0].expect.qualityLevel",
     "expects a quality index or name"},
    {"FrameRateCheck", withSteps(R"({"expect": {"targetFrameRate": 2147483648}})"), "steps[0].expect.targetFrameRate",
     "expects a whole number"},
    {"IntPref", R"({"prefs": {"n": 18446744073709551615}, "steps": []})", R"(prefs["n"])", "expects a 32-bit integer"},
};

class RefusedScenario : public ::testing::TestWithParam<RefusedCase> {
 protected:
  testsupport::TempDir dir;
};

TEST_P(RefusedScenario, IsOneProblemWithItsPlace) {
  const RefusedCase& c = GetParam();
  const auto file = dir.path() / "scenario.json";
  std::ofstream(file) << c.text;
  const auto parsed = engine::parseScenario(file, dir.path() / "project.json");
  const auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed);
  ASSERT_NE(problems, nullptr) << "the scenario was accepted";
  std::string all;
  for (const auto& p : *problems) all += p.formatted() + "\n";
  ASSERT_EQ(problems->size(), 1u) << all;
  EXPECT_EQ((*problems)[0].file, file.string());
  EXPECT_EQ((*problems)[0].where, c.where);
  EXPECT_NE((*problems)[0].what.find(c.what), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(ScenarioFile, RefusedScenario, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioFile, NumbersAtTheEdgeOfFloatsAreRead) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "scenario.json";
  std::ofstream(file) << withSteps(R"({"set": "Door", "position": [3.4e38, -3.4e38, 1e-50]})");
  const auto parsed = engine::parseScenario(file, dir.path() / "project.json");
  ASSERT_TRUE(std::holds_alternative<engine::Scenario>(parsed));
}

}  // namespace
