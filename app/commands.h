#pragma once
// The actions behind each subcommand of `eightworlds`.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/registry.h"

namespace app {

struct RunArgs {
  std::optional<std::filesystem::path> project;
  std::optional<std::string> scene;
  std::optional<int64_t> frames;
  double dt = 1.0 / 60.0;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> scenario;
  bool summary = false;  // print the stored state and the application state at the end
  bool rays = false;     // print each debug ray a script draws
};

int runCommand(const RunArgs& args, const host::ScriptRegistry& registry);
int checkCommand(const std::filesystem::path& project, const host::ScriptRegistry& registry);
int classesCommand(const host::ScriptRegistry& registry, bool json, std::ostream& out);
int testCommand(const std::vector<std::filesystem::path>& paths, const host::ScriptRegistry& registry);
int saveShowCommand(const std::optional<std::filesystem::path>& file, const std::optional<std::filesystem::path>& project,
                    const host::ScriptRegistry& registry);
int prefsCommand(const std::optional<std::filesystem::path>& dataDir, const std::optional<std::filesystem::path>& project,
                 const std::vector<std::string>& args, const host::ScriptRegistry& registry);

}  // namespace app
