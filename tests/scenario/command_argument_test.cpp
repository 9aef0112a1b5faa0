// A `call` step hands its command the argument only when it is of the
// command's kind; otherwise the step fails, saying what it expected.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scenario/scenario.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace enginetest {
namespace {

const std::filesystem::path kProject = std::filesystem::path(EW_SOURCE_DIR) / "tests/scenarios/project/project.json";

struct Case {
  const char* name;
  const char* scene;
  const char* call;
  const char* failure;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

#define STORE R"({"call": "Controls", "script": "Controls", "command": "Store")"
const Case kCases[] = {
    {"IntFromAFraction", "Start", STORE R"(, "arg": 1.5})", "expected a whole-number argument"},
    {"IntBeyond32Bits", "Start", STORE R"(, "arg": 4294967296})", "expected a whole-number argument"},
    {"IntFromText", "Start", STORE R"(, "arg": "7"})", "expected a whole-number argument"},
    {"IntMissing", "Start", STORE "}", "command `Store` takes an argument, none given"},
    {"FloatFromText", "Interface", R"({"call": "Probe", "script": "PointerProbe", "command": "Value", "arg": "x"})",
     "expected a number argument"},
    {"TextFromANumber", "Checks", R"({"call": "Twin", "script": "Holder", "command": "LoadName", "arg": 3})",
     "expected a text argument"},
    {"ArgumentToACommandWithout", "Start", R"({"call": "Controls", "script": "Controls", "command": "Pause", "arg": true})",
     "command `Pause` takes no argument"},
};
#undef STORE

class CommandArguments : public ::testing::TestWithParam<Case> {};

TEST_P(CommandArguments, OfAnotherKindFailTheStep) {
  const Case& c = GetParam();
  testsupport::TempDir dir;
  const auto file = dir.path() / "call.json";
  std::ofstream(file) << R"({"project": )" << nlohmann::json(kProject.string()).dump() << R"(, "scene": ")" << c.scene
                      << R"(", "steps": [)" << c.call << "]}";
  auto parsed = engine::parseScenario(file, {});
  auto* scenario = std::get_if<engine::Scenario>(&parsed);
  ASSERT_NE(scenario, nullptr) << std::get<std::vector<engine::Diagnostic>>(parsed).front().formatted();
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  engine::PlayOptions options;
  options.registry = &registry;
  EXPECT_THAT(engine::playScenario(*scenario, options).failures,
              ::testing::ElementsAre(std::string("frame 1: steps[0]: ") + c.failure));
}

INSTANTIATE_TEST_SUITE_P(Calls, CommandArguments, ::testing::ValuesIn(kCases), [](const auto& i) { return i.param.name; });

}  // namespace
}  // namespace enginetest
