#include <iostream>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "engine/project/loader.h"
#include "app/commands/save_show.h"
#include "app/commands/prefs.h"
#include "engine/core/session.h"

namespace app {

namespace {
// The data directory named on the command line, else the project's.
std::optional<std::filesystem::path> dataDirFor(const std::optional<std::filesystem::path>& dataDir,
                                                const std::optional<std::filesystem::path>& project,
                                                const host::ScriptRegistry& registry) {
  if (dataDir) return dataDir;
  auto loaded = engine::loadProject(project.value_or(defaultProject()), registry);
  if (!loaded.value) {
    for (auto& p : loaded.problems) std::cerr << "error: " << p.formatted() << '\n';
    return std::nullopt;
  }
  return engine::resolveDataDir(std::nullopt, *loaded.value);
}
}  // namespace

int prefsCommand(const std::optional<std::filesystem::path>& dataDir, const std::optional<std::filesystem::path>& project,
                 const std::vector<std::string>& args, const host::ScriptRegistry& registry) {
  const auto dir = dataDirFor(dataDir, project, registry);
  return dir ? engine::runPrefsCommand(*dir, args, std::cout, std::cerr) : 1;
}

int saveShowCommand(const std::optional<std::filesystem::path>& file, const std::optional<std::filesystem::path>& dataDir,
                    const std::optional<std::filesystem::path>& project, const host::ScriptRegistry& registry) {
  if (file) return engine::runSaveShow(*file, std::cout, std::cerr);
  const auto dir = dataDirFor(dataDir, project, registry);
  return dir ? engine::runSaveShow(*dir / "player.save", std::cout, std::cerr) : 1;
}

}  // namespace app
