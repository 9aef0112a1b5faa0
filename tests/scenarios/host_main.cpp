// The `eightworlds` command with the test scripts registered, so that
// scenario files can exercise the engine on their own small scenes.
#include "app/cli.h"
#include "app/registry_setup.h"
#include "support/test_scripts.h"

int main(int argc, char** argv) {
  host::ScriptRegistry registry;
  app::registerAll(registry);
  enginetest::registerTestScripts(registry);
  return app::runCli(argc, argv, registry);
}
