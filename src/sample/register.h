#pragma once
#include "host/registry.h"

namespace sample {

// Registers the sample game's own scripts: the turret and the path mover.
void registerSampleScripts(host::ScriptRegistry& registry);

}  // namespace sample
