#pragma once
#include "host/registry.h"

namespace engine {

// The circular timer kit.
void registerCircularTimerComponents(host::ScriptRegistry& registry);

}  // namespace engine
