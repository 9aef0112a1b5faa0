// The default data directory: one directory under $XDG_DATA_HOME/eightworlds
// whatever the project's name holds.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each case pairs a project name with the directory name expected for it. Separators and control
// bytes come back percent-encoded, as does a name that is only "." or "..", while "...", spaces,
// "%" and non-ASCII letters stay as they are.
TEST(DataDir, TheProjectNameBecomesOneDirectoryUnderTheGamesFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied because the setenv below may invalidate the pointer getenv returned.
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  const fs::path games = "/data/home/eightworlds";
  const std::pair<std::string, std::string> cases[] = {
      {"Eight Worlds", "Eight Worlds"},
      {"my-game_2", "my-game_2"},
      {"...", "..."},
      {"100% fun", "100% fun"},
      {"Größe", "Größe"},
      {"../../escaped", "..%2F..%2Fescaped"},
      {"/etc/game", "%2Fetc%2Fgame"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"a\0b"s, "a%00b"},
      {"tab\there\nand\x7F", "tab%09here%0Aand%7F"},
  };
  for (const auto& [name, dirName] : cases) {
    SCOPED_TRACE(name);
    engine::ProjectDesc project;
    project.name = name;
    const fs::path dir = engine::resolveDataDir(std::nullopt, project);
    EXPECT_EQ(dir, games / dirName);
    // Catches a name that climbs out: a raw ".." would normalise to /data/home/, whose parent is
    // not the games folder.
    EXPECT_EQ(dir.lexically_normal().parent_path(), games);
    EXPECT_EQ(dir.native().find('\0'), std::string::npos);
  }
  // The environment belongs to the whole process, so later tests would see the change.
  if (before) ::setenv("XDG_DATA_HOME", before->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
