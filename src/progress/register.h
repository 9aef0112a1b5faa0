#pragma once
#include "host/registry.h"

namespace progress {

// Registers the progress scripts: level scene controllers, goal trigger,
// level-select screens, loaders, unlock holder and unlock commands.
void registerProgressScripts(host::ScriptRegistry& registry);

}  // namespace progress
