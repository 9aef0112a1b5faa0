#pragma once
#include "host/registry.h"

namespace engine {

// Registers the components the engine provides to scene files, each
// subsystem's own in turn.
void registerEngineComponents(host::ScriptRegistry& registry);

}  // namespace engine
