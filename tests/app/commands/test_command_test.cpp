// `eightworlds test` for CI: the JUnit file's failures, and scenarios played
// in parallel processes reporting as they do one by one.
#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/commands.h"
#include "app/registry_setup.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kScenarios = fs::path(EW_SOURCE_DIR) / "tests" / "scenarios";

struct Printed {
  int code = 0;
  std::string out;
  std::string err;
};

struct TestCommand : ::testing::Test {
  TestCommand() {
    app::registerAll(registry);
    enginetest::registerTestScripts(registry);
  }
  Printed run(const app::TestArgs& args, engine::FileSystem& files = engine::systemFileSystem()) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Printed p;
    p.code = app::testScenarios(args, registry, files);
    p.out = ::testing::internal::GetCapturedStdout();
    p.err = ::testing::internal::GetCapturedStderr();
    return p;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  host::ScriptRegistry registry;
  testsupport::TempDir tmp;
};

// A JUnit file that cannot be written: the scenarios are still reported, one
// error line says why, the exit code is 1, and nothing is left behind.
TEST_F(TestCommand, AJunitFileThatCannotBeWrittenIsOneErrorLineAfterTheResults) {
  using Kind = engine::FileCall::Kind;
  const std::pair<Kind, const char*> cases[] = {
      {Kind::Open, "cannot create a temporary file beside"},
      {Kind::Write, "cannot write"},
      {Kind::Sync, "cannot flush"},
      {Kind::Rename, "cannot put the new file in place of"},
  };
  const fs::path report = tmp.path() / "reports" / "junit.xml";
  fs::create_directories(report.parent_path());
  for (const auto& [kind, why] : cases) {
    SCOPED_TRACE(why);
    testsupport::FaultyFileSystem files;
    files.fault = [kind = kind](const engine::FileCall& call) { return call.kind == kind ? ENOSPC : 0; };
    const Printed p = run({{kScenarios / "engine" / "input_and_commands.json"}, report, 1}, files);
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.out, "PASS input_and_commands\n1 passed, 0 failed\n");
    EXPECT_THAT(p.err, ::testing::StartsWith("error: --junit: "));
    EXPECT_THAT(p.err, HasSubstr(why));
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_TRUE(fs::is_empty(report.parent_path()));
  }
}

// Parallel processes give the lines of a one-by-one run, in file order, the
// same exit code and the same JUnit file apart from the times.
TEST_F(TestCommand, ParallelProcessesReportAsOneByOne) {
  const std::vector<fs::path> paths = {kScenarios / "engine", kScenarios / "must-fail", kScenarios / "game" / "goal_trigger.json"};
  const std::regex times("time=\"[0-9.]+\"");
  auto junit = [&](int jobs) { return tmp.path() / ("j" + std::to_string(jobs) + ".xml"); };
  const Printed one = run({paths, junit(1), 1});
  const Printed four = run({paths, junit(4), 4});
  EXPECT_EQ(one.code, 1);
  EXPECT_THAT(one.out, HasSubstr("FAIL wrong scene: frame 2: "));
  EXPECT_THAT(one.out, HasSubstr("PASS input_and_commands\n"));
  EXPECT_EQ(four.code, one.code);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(std::regex_replace(read(junit(4)), times, ""), std::regex_replace(read(junit(1)), times, ""));
}

TEST_F(TestCommand, JobsAreAWholeNumberFromOneTo256) {
  const std::pair<std::optional<std::string>, std::optional<int>> cases[] = {
      {std::nullopt, 1}, {"1", 1}, {"256", 256}, {"0", std::nullopt}, {"257", std::nullopt},
      {"-4", std::nullopt}, {"4x", std::nullopt}, {"", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& [text, jobs] : cases) EXPECT_EQ(app::jobsArgument(text), jobs) << text.value_or("(none)");
}

}  // namespace
