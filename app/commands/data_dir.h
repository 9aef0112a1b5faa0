#pragma once
// The data directory of `prefs` and `save show`.
#include <filesystem>
#include <optional>

#include "host/registry.h"

namespace app {

// `dataDir` when given, else the project's (by default the bundled one's);
// empty, with the project's problems printed, when the project cannot be read.
std::optional<std::filesystem::path> dataDirFor(const std::optional<std::filesystem::path>& dataDir,
                                                const std::optional<std::filesystem::path>& project,
                                                const host::ScriptRegistry& registry);

}  // namespace app
