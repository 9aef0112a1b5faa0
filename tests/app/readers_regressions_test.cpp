// Replays the inputs under tests/regressions/, each of which once crashed
// the loader or the scenario parser while fuzzing. Each must now be read or
// refused with problems that name the file and say what is wrong. Then every
// reader of outside input is given what once crashed, hung or exhausted it:
// deep nesting, FIFOs, devices, directories and files too large to read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/commands/commands.h"
#include "app/registry_setup.h"
#include "engine/ad_network/ad_config_file.h"
#include "engine/project/loader.h"
#include "engine/draw/png_file.h"
#include "engine/draw/text_renderer.h"
#include "scenario/scenario.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(EW_SOURCE_DIR) / "tests" / "regressions";

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<fs::path> inputs(const char* folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::directory_iterator(kRegressions / folder, ec); !ec && it != fs::directory_iterator(); ++it)
    found.push_back(it->path());
  return found;
}

void expectNamedProblems(const std::vector<engine::Diagnostic>& problems) {
  for (const auto& p : problems) {
    EXPECT_FALSE(p.file.empty());
    EXPECT_FALSE(p.what.empty());
  }
}

TEST(ReadersRegressionsTest, EveryKeptScenarioIsReadOrRefused) {
  for (const fs::path& input : inputs("scenario")) {
    SCOPED_TRACE(input.filename().string());
    const auto parsed = engine::parseScenario(input, input.parent_path() / "project.json");
    if (const auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
      EXPECT_FALSE(problems->empty());
      expectNamedProblems(*problems);
    }
  }
}

// An input with a NUL byte is a project file, then its one scene; one
// without is a scene of a small fixed project.
TEST(ReadersRegressionsTest, EveryKeptProjectOrSceneIsLoadedOrRefused) {
  host::ScriptRegistry registry;
  app::registerAll(registry);
  enginetest::registerTestScripts(registry);
  for (const fs::path& input : inputs("loader")) {
    SCOPED_TRACE(input.filename().string());
    testsupport::TempDir dir;
    const std::string bytes = readText(input);
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
      writeText(dir.path() / "project.json", std::string_view(bytes).substr(0, nul));
      writeText(dir.path() / "scene.json", std::string_view(bytes).substr(nul + 1));
    } else {
      writeText(dir.path() / "project.json", R"({"name": "fuzz", "scenes": ["scene.json"]})");
      writeText(dir.path() / "scene.json", bytes);
    }
    const auto loaded = engine::loadProjectAndScenes(dir.path() / "project.json", registry);
    EXPECT_NE(loaded.ok(), !loaded.problems.empty());
    expectNamedProblems(loaded.problems);
  }
}

std::string formatted(const std::vector<engine::Diagnostic>& problems) {
  std::string all;
  for (const auto& p : problems) all += p.formatted() + "\n";
  return all;
}

std::vector<engine::Diagnostic> scenarioProblems(const fs::path& file) {
  const auto parsed = engine::parseScenario(file, file.parent_path() / "project.json");
  const auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed);
  return problems ? *problems : std::vector<engine::Diagnostic>{};
}

std::vector<engine::Diagnostic> adConfigProblems(const fs::path& file) {
  const auto read = engine::loadAdConfig(file);
  const auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&read);
  return problems ? *problems : std::vector<engine::Diagnostic>{};
}

// A reader of one kind of outside input; it returns every problem it
// reports with `file`, one a line. `dir` is the test's own directory.
struct Reader {
  const char* name;
  std::function<std::string(const fs::path& file, const fs::path& dir, const host::ScriptRegistry& registry)> read;
};

// Checks a project in `dir` that names `file` as `member`.
std::string projectNaming(const fs::path& file, const fs::path& dir, const std::string& member,
                          const host::ScriptRegistry& registry) {
  const fs::path scene = dir / "scene.json";
  writeText(scene, R"({"name": "Main"})");
  nlohmann::json p = {{"name", "p"}, {"scenes", nlohmann::json::array({scene.string()})}};
  if (member == "scenes") p["scenes"] = nlohmann::json::array({file.string()});
  if (member == "templates") p["assets"]["templates"]["T"] = file.string();
  writeText(dir / "project.json", p.dump());
  return formatted(engine::checkProject(dir / "project.json", registry));
}

const Reader kReaders[] = {
    {"ProjectFile",
     [](const fs::path& f, const fs::path&, const auto& r) { return formatted(engine::checkProject(f, r)); }},
    {"SceneFile", [](const fs::path& f, const fs::path& d, const auto& r) { return projectNaming(f, d, "scenes", r); }},
    {"TemplateFile",
     [](const fs::path& f, const fs::path& d, const auto& r) { return projectNaming(f, d, "templates", r); }},
    {"AdConfiguration", [](const fs::path& f, const fs::path&, const auto&) { return formatted(adConfigProblems(f)); }},
    {"Scenario", [](const fs::path& f, const fs::path&, const auto&) { return formatted(scenarioProblems(f)); }},
    {"Font",
     [](const fs::path& f, const fs::path&, const auto&) {
       std::string error;
       engine::TrueTypeText::open(f, error);
       return error;
     }},
    {"Sound",
     [](const fs::path& f, const fs::path&, const auto&) {
       std::string error;
       engine::readWav(f, 44100, error);
       return error;
     }},
    {"Picture", [](const fs::path& f, const fs::path&, const auto&) { return engine::readPng(f).error; }},
    {"SaveFile",
     [](const fs::path& f, const fs::path&, const auto&) {
       std::ostringstream out, err;
       app::showSaveFile(f, out, err);
       return err.str();
     }},
};

struct RefusedFile {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  // makes it in `dir`, or names it
  const char* words;                                   // the reason given
};

const RefusedFile kRefusedFiles[] = {
    // A FIFO without a writer blocks an open for reading forever.
    {"Fifo",
     [](const fs::path& dir) { return mkfifo((dir / "input").c_str(), 0600) == 0 ? dir / "input" : fs::path(); },
     "not a regular file"},
    // Reads without end.
    {"DevZero", [](const fs::path&) { return fs::path("/dev/zero"); }, "not a regular file"},
    {"Directory",
     [](const fs::path& dir) {
       fs::create_directory(dir / "input");
       return dir / "input";
     },
     "not a regular file"},
    // Sparse: it takes no room on the disk, and is refused before a byte is read.
    {"TooLarge",
     [](const fs::path& dir) {
       std::ofstream(dir / "input").close();
       fs::resize_file(dir / "input", (uintmax_t{64} << 20) + 1);
       return dir / "input";
     },
     "larger than"},
};

std::ostream& operator<<(std::ostream& os, const Reader& r) { return os << r.name; }
std::ostream& operator<<(std::ostream& os, const RefusedFile& f) { return os << f.name; }

// A table case in a directory of its own; no script class is needed.
template <class Case>
class ReaderTest : public ::testing::TestWithParam<Case> {
 protected:
  host::ScriptRegistry registry;
  testsupport::TempDir dir;
};

using OutsideInput = ReaderTest<std::tuple<Reader, RefusedFile>>;

TEST_P(OutsideInput, OnlyARegularFileOfSaneSizeIsRead) {
  const auto& [reader, refused] = GetParam();
  const fs::path file = refused.make(dir.path());
  ASSERT_FALSE(file.empty());
  const std::string problems = reader.read(file, dir.path(), registry);
  EXPECT_NE(problems.find(file.string()), std::string::npos) << problems;
  EXPECT_NE(problems.find(refused.words), std::string::npos) << problems;
}

INSTANTIATE_TEST_SUITE_P(Readers, OutsideInput,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kRefusedFiles)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct DeepCase {
  const char* name;
  size_t depth;
  std::function<std::vector<engine::Diagnostic>(const fs::path& file, const host::ScriptRegistry& registry)> read;
};

const DeepCase kDeepCases[] = {
    {"ProjectFile", 300'000, [](const fs::path& f, const auto& r) { return engine::checkProject(f, r); }},
    // Walked recursively, this deep a step once overflowed the stack of `test` and `run --scenario`.
    {"Scenario", 300'000, [](const fs::path& f, const auto&) { return scenarioProblems(f); }},
    // This reader once kept a path per open bracket, which grows with the square of the depth.
    {"AdConfiguration", 5'000, [](const fs::path& f, const auto&) { return adConfigProblems(f); }},
};

std::ostream& operator<<(std::ostream& os, const DeepCase& c) { return os << c.name; }

using DeepNesting = ReaderTest<DeepCase>;

TEST_P(DeepNesting, IsRefusedAtTheBracketPastTheLimit) {
  const fs::path file = dir.path() / "deep.json";
  const size_t depth = GetParam().depth;
  // The prefix opens three levels, so the 198th bracket after it, on the second line, passes the limit.
  const std::string prefix = R"({"steps": [{"prss": )";
  writeText(file, "\n" + prefix + std::string(depth, '[') + std::string(depth, ']') + "}]}");
  const auto problems = GetParam().read(file, registry);
  ASSERT_EQ(problems.size(), 1u) << formatted(problems);
  EXPECT_NE(problems[0].file.find("deep.json"), std::string::npos);
  EXPECT_EQ(problems[0].what,
            "the JSON nests deeper than 200 levels at line 2, column " + std::to_string(prefix.size() + 198));
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepNesting, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
