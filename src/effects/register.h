#pragma once
#include "host/registry.h"

namespace effects {

// Registers the scene behaviour and effect scripts.
void registerEffectScripts(host::ScriptRegistry& registry);

}  // namespace effects
