#pragma once
#include "host/registry.h"

namespace player {

// Registers the player scripts: the touch joystick.
void registerPlayerScripts(host::ScriptRegistry& registry);

}  // namespace player
