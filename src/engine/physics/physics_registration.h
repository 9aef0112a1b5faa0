#pragma once
#include "host/registry.h"

namespace engine {

// The physics components scene files name: the colliders and the rigid body.
void registerPhysicsComponents(host::ScriptRegistry& registry);

}  // namespace engine
