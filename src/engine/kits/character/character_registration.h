#pragma once
#include "host/registry.h"

namespace engine {

// The character kit: input, motor, pushable object and push point.
void registerCharacterComponents(host::ScriptRegistry& registry);

}  // namespace engine
