/*
 * Settles which data directory a command works on. A directory given outright is returned without
 * reading a project; otherwise the project is loaded, because its description is needed to work
 * out the directory.
 */
#include "app/commands/data_dir.h"

#include <iostream>

#include "app/cli.h"
#include "app/commands/output.h"
#include "engine/core/session.h"
#include "engine/project/loader.h"

namespace app {

std::optional<std::filesystem::path> dataDirFor(const std::optional<std::filesystem::path>& dataDir,
                                                const std::optional<std::filesystem::path>& project,
                                                const host::ScriptRegistry& registry) {
  if (dataDir) return dataDir;
  auto loaded = engine::loadProject(project.value_or(defaultProject()), registry);
  if (!loaded.value) {
    printProblems(loaded.problems, std::cerr);
    return std::nullopt;
  }
  return engine::resolveDataDir(std::nullopt, *loaded.value);
}

}  // namespace app
