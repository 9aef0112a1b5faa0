#pragma once
#include "host/registry.h"

namespace player {

// Registers the player scripts: the touch joystick, platform carrying and the
// push-and-pull action.
void registerPlayerScripts(host::ScriptRegistry& registry);

}  // namespace player
