#pragma once
#include "host/registry.h"

namespace app {

// Every class a scene file may name: the engine's components and the game's scripts.
void registerAll(host::ScriptRegistry& registry);

}  // namespace app
