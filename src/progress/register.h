#pragma once
#include "host/registry.h"

namespace progress {

// Registers the progress scripts: level scene controllers, goal trigger,
// level-select screens, loaders, unlock holder, unlock commands and the
// player's save file.
void registerProgressScripts(host::ScriptRegistry& registry);

}  // namespace progress
