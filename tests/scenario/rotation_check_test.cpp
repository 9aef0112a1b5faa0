// The `rotation` check: rotations that are the same up to float rounding
// pass, rotations a little further apart than the tolerance fail.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace enginetest {
namespace {

using nlohmann::json;

const std::filesystem::path kProject = std::filesystem::path(EW_SOURCE_DIR) / "tests/scenarios/project/project.json";

// Turns "Door" to `set`, then checks it against `expected`.
engine::ScenarioOutcome playRotation(const json& set, const json& expected) {
  testsupport::TempDir dir;
  const json scenario = {{"project", kProject.string()},
                         {"steps", json::array({{{"set", "Door"}, {"rotation", set}}, {{"expect", {{"rotation", {{"Door", expected}}}}}}})}};
  const auto file = dir.path() / "rotation.json";
  std::ofstream(file) << scenario.dump();
  auto parsed = engine::parseScenario(file, kProject);
  EXPECT_TRUE(std::holds_alternative<engine::Scenario>(parsed));
  if (!std::holds_alternative<engine::Scenario>(parsed)) return {};
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  engine::PlayOptions options;
  options.registry = &registry;
  options.dataDir = dir.path() / "data";
  return engine::playScenario(std::get<engine::Scenario>(parsed), options);
}

TEST(RotationCheck, PassesRotationsAHairApartAndFailsThoseFurther) {
  struct Case {
    json set, expected;
    bool passes;
    const char* failure;  // part of the message when it fails
  };
  const Case cases[] = {
      {{0, 19.999975, 0}, {0, 20, 0}, true, ""},
      {{0, 90, 0}, {0, 90.0, 0}, true, ""},
      {{0, 0, 0}, {0, 0, 0}, true, ""},
      {{0, 180, 0}, {0, -180, 0}, true, ""},  // the same rotation, named by opposite quaternions
      {{10, 200, 30}, {10, 200.005, 30}, true, ""},
      {{0, 20.02, 0}, {0, 20, 0}, false, "(0.02° away)"},
      {{0, 90, 0}, {0, 90.02, 0}, false, "found [0.0,90.0,0.0] (0.01999° away)"},
      {{0, 10, 0}, {{"value", {0, 0, 0}}, {"within", 1}}, false, "(10° away)"},
      {{0, 10, 0}, {{"value", {0, 10.5, 0}}, {"within", 1}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.dump() + " against " + c.expected.dump());
    const engine::ScenarioOutcome outcome = playRotation(c.set, c.expected);
    EXPECT_EQ(outcome.passed, c.passes);
    if (!c.passes) {
      EXPECT_THAT(outcome.failures, ::testing::ElementsAre(::testing::HasSubstr(c.failure)));
    }
  }
}

}  // namespace
}  // namespace enginetest
