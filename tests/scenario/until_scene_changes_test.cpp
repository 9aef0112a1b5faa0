// A step with `untilSceneChanges` ends after the frame in which the playing
// scene changed, and fails when the scene stays the same for all its frames.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace enginetest {
namespace {

const std::filesystem::path kProject = std::filesystem::path(EW_SOURCE_DIR) / "tests/scenarios/project/project.json";

std::vector<std::string> failuresOf(const std::string& steps) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "scenario.json";
  std::ofstream(file) << R"({"project": ")" + kProject.string() + R"(", "scene": "Arena", "steps": [)" + steps + "]}";
  auto parsed = engine::parseScenario(file, {});
  if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) return {problems->front().formatted()};
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  engine::PlayOptions options;
  options.registry = &registry;
  return engine::playScenario(std::get<engine::Scenario>(parsed), options).failures;
}

TEST(UntilSceneChanges, EndsTheStepAfterTheFrameThatChangedTheScene) {
  // The call loads the next scene in its first frame; the remaining 49 frames do not run.
  EXPECT_THAT(failuresOf(R"({"frames": 2}, {"call": "Goal", "script": "Controls", "command": "Next", "frames": 50,
                            "untilSceneChanges": true}, {"expect": {"scene": "Arena"}})"),
              ::testing::ElementsAre("frame 3: steps[2].expect.scene: expected \"Arena\", found \"Interface\" (index 2)"));
}

TEST(UntilSceneChanges, FailsWhenTheSceneStaysTheSame) {
  EXPECT_THAT(failuresOf(R"({"axes": {"Horizontal": 1}, "frames": 4, "untilSceneChanges": true})"),
              ::testing::ElementsAre("frame 4: steps[0].untilSceneChanges: expected the scene to change within 4 frames; "
                                     "it is still \"Arena\""));
}

TEST(UntilSceneChanges, MustBeTrueOrFalse) {
  EXPECT_THAT(failuresOf(R"({"frames": 2, "untilSceneChanges": 1})"),
              ::testing::ElementsAre(::testing::HasSubstr("steps[0].untilSceneChanges: expects true or false")));
}

}  // namespace
}  // namespace enginetest
