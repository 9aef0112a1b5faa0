#include "app/registry_setup.h"

#include "engine/engine_components.h"

namespace app {

void registerAll(host::ScriptRegistry& registry) { engine::registerEngineComponents(registry); }

}  // namespace app
