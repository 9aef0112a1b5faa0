#include "app/cli.h"
#include "app/registry_setup.h"

int main(int argc, char** argv) {
  host::ScriptRegistry registry;
  app::registerAll(registry);
  return app::runCli(argc, argv, registry);
}
