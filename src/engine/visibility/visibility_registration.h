#pragma once
#include "host/registry.h"

namespace engine {

// The cameras and the particle systems they show.
void registerCameraComponents(host::ScriptRegistry& registry);
// The renderers cameras draw.
void registerRendererComponents(host::ScriptRegistry& registry);

}  // namespace engine
