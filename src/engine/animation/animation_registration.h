#pragma once
#include "host/registry.h"

namespace engine {

// The animator.
void registerAnimationComponents(host::ScriptRegistry& registry);

}  // namespace engine
