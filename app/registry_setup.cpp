#include "app/registry_setup.h"

#include "engine/engine_components.h"
#include "progress/register.h"

namespace app {

void registerAll(host::ScriptRegistry& registry) {
  engine::registerEngineComponents(registry);
  progress::registerProgressScripts(registry);
}

}  // namespace app
