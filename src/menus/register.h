#pragma once
#include "host/registry.h"

namespace menus {

// Registers the menu scripts: options screen, pause, quit, graphics quality,
// survivors of scene loads, the store-wiping key, volumes and the swipe menu.
void registerMenuScripts(host::ScriptRegistry& registry);

}  // namespace menus
