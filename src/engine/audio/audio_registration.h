#pragma once
#include "host/registry.h"

namespace engine {

// The audio source.
void registerAudioComponents(host::ScriptRegistry& registry);

}  // namespace engine
