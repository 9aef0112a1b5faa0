#include <iostream>

#include "app/cli.h"
#include "app/commands.h"
#include "engine/files/loader.h"
#include "engine/prefs/prefs_command.h"
#include "engine/session.h"

namespace app {

int prefsCommand(const std::optional<std::filesystem::path>& dataDir, const std::optional<std::filesystem::path>& project,
                 const std::vector<std::string>& args, const host::ScriptRegistry& registry) {
  std::filesystem::path dir;
  if (dataDir) {
    dir = *dataDir;
  } else {
    const auto file = project.value_or(defaultProject());
    auto loaded = engine::loadProject(file, registry);
    if (!loaded.value) {
      for (auto& p : loaded.problems) std::cerr << "error: " << p.formatted() << '\n';
      return 1;
    }
    dir = engine::resolveDataDir(std::nullopt, *loaded.value);
  }
  return engine::runPrefsCommand(dir, args, std::cout, std::cerr);
}

}  // namespace app
