// The eightworlds subcommands: test (its pass and fail paths), check, classes.
#include <fstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/registry_setup.h"
#include "support/test_scripts.h"

namespace {

using ::testing::HasSubstr;

const std::filesystem::path kScenarios = std::filesystem::path(EW_SOURCE_DIR) / "tests" / "scenarios";

struct Commands : ::testing::Test {
  Commands() {
    app::registerAll(registry);
    enginetest::registerTestScripts(registry);
  }
  // Runs `f` and returns what it printed on standard output.
  template <class F>
  std::string output(F f, int* code) {
    ::testing::internal::CaptureStdout();
    *code = f();
    return ::testing::internal::GetCapturedStdout();
  }
  host::ScriptRegistry registry;
};

TEST_F(Commands, ScenariosThatMustFailDoFailWithFrameAndReason) {
  struct Case {
    const char* file;
    const char* line;
  };
  // Each check kind's own must-fail cases are in tests/engine/scenario/check_kinds_must_fail_test.cpp.
  const Case cases[] = {
      {"checks/scene.json", "FAIL wrong scene: frame 2: steps[1].expect.scene: expected \"Arena\", found \"Start\" (index 0)\n"},
      {"malformed.json", "steps[0]: unknown step {\"prss\":\"Z\"}"},
      {"move_without_velocity.json", "steps[0]: `move` needs `velocity` [x, y, z] in units per second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int code = 0;
    const std::string out = output([&] { return app::testCommand({kScenarios / "must-fail" / c.file}, registry); }, &code);
    EXPECT_THAT(out, HasSubstr(c.line));
    EXPECT_THAT(out, HasSubstr("0 passed, 1 failed\n"));
    EXPECT_EQ(code, 1);
  }
}

TEST_F(Commands, AFolderOfPassingScenariosPassesAndCountsThem) {
  int code = 1;
  const std::string out = output([&] { return app::testCommand({kScenarios / "engine"}, registry); }, &code);
  EXPECT_THAT(out, HasSubstr("PASS input_and_commands\n"));
  EXPECT_THAT(out, ::testing::EndsWith(" passed, 0 failed\n"));
  EXPECT_EQ(code, 0);
}

TEST_F(Commands, TestWithAMissingPathFails) {
  int code = 0;
  output([&] { return app::testCommand({kScenarios / "no-such-folder"}, registry); }, &code);
  EXPECT_EQ(code, 1);
}

TEST_F(Commands, CheckReportsEveryProblemWithFileAndPlace) {
  const auto dir = std::filesystem::temp_directory_path() / ("ew-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "project.json") << R"({"name": "p", "scenes": ["s.json"]})";
  std::ofstream(dir / "s.json") << R"({"name": "S", "objects": [
      {"name": "A", "components": [{"type": "Nope"}]},
      {"name": "B", "components": [{"type": "Recorder", "label": 3}]}]})";
  int code = 0;
  const std::string out = output([&] { return app::checkCommand(dir / "project.json", registry); }, &code);
  EXPECT_EQ(code, 1);
  EXPECT_THAT(out, HasSubstr("s.json: A"));
  EXPECT_THAT(out, HasSubstr("Nope"));
  EXPECT_THAT(out, HasSubstr("s.json: B"));
  EXPECT_THAT(out, HasSubstr("label"));
  EXPECT_THAT(out, HasSubstr("2 problems"));
  std::filesystem::remove_all(dir);
}

TEST_F(Commands, ClassesListFieldsWithDefaultsAndCommands) {
  std::ostringstream text;
  app::classesCommand(registry, false, text);
  EXPECT_THAT(text.str(), HasSubstr("BoxCollider (engine component)\n  field center: vec3 = [0.0,0.0,0.0]\n"));
  EXPECT_THAT(text.str(), HasSubstr("  command Store(int)\n"));
  std::ostringstream json;
  app::classesCommand(registry, true, json);
  const auto all = nlohmann::json::parse(json.str());
  const auto controls = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "Controls"; });
  ASSERT_NE(controls, all.end());
  EXPECT_EQ((*controls)["kind"], "script");
  EXPECT_THAT((*controls)["fields"].dump(), HasSubstr(R"({"default":"count","name":"key","type":"string"})"));
}

TEST_F(Commands, ClassesListStateApartFromFieldsAndTheKitsFieldKinds) {
  std::ostringstream text;
  app::classesCommand(registry, false, text);
  EXPECT_THAT(text.str(), HasSubstr("  field startPushPullInput: input binding = {\"joystick\":\"A\",\"keyboard\":\"E\",\"mobile\":\"A\"}\n"));
  EXPECT_THAT(text.str(), HasSubstr("  field onStart: event = []\n"));
  EXPECT_THAT(text.str(), HasSubstr("  field onSpeedChanged: event (float) = []\n"));
  EXPECT_THAT(text.str(), HasSubstr("  state pushPoint: component reference = null\n"));
  std::ostringstream json;
  app::classesCommand(registry, true, json);
  const auto all = nlohmann::json::parse(json.str());
  const auto push = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "vPushActionController"; });
  ASSERT_NE(push, all.end());
  EXPECT_THAT((*push)["state"].dump(), HasSubstr(R"({"default":false,"name":"isPushingPulling","type":"bool"})"));
  EXPECT_THAT((*push)["fields"].dump(), ::testing::Not(HasSubstr("isPushingPulling")));
}

}  // namespace
