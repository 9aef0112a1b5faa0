#pragma once
#include "host/registry.h"

namespace effects {

// Registers the projectile. The sample game's scripts, which fire it, are
// registered right after it.
void registerProjectileScripts(host::ScriptRegistry& registry);

// Registers the other scene behaviour and effect scripts: the creature's
// poses, ambient motion, effect lifetime, the timer buttons and the sprite demo.
void registerEffectScripts(host::ScriptRegistry& registry);

}  // namespace effects
