// Replays the inputs under tests/regressions/, each of which once crashed
// the loader or the scenario parser while fuzzing. Each must now be read or
// refused with problems that name the file and say what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "app/registry_setup.h"
#include "engine/files/loader.h"
#include "engine/scenario/scenario.h"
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

}  // namespace
