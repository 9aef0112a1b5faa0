#pragma once
#include "host/registry.h"

namespace engine {

// Registers the components the engine provides to scene files: colliders and cameras.
void registerEngineComponents(host::ScriptRegistry& registry);

}  // namespace engine
