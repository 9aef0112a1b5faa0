#include "app/eightworlds_main.h"

#include "app/cli.h"
#include "app/registry_setup.h"

int eightworlds_main(int argc, char** argv, const EightWorldsRegisterScripts& registerScripts) {
  host::ScriptRegistry registry;
  app::registerAll(registry);
  if (registerScripts) registerScripts(registry);
  return app::runCli(argc, argv, registry);
}
