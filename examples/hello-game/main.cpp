// The eightworlds command line, with the hello game's class added.
#include "app/eightworlds_main.h"

#include "greeter.h"

int main(int argc, char** argv) {
  return eightworlds_main(argc, argv, [](host::ScriptRegistry& registry) { hello::Greeter::describe(registry); });
}
