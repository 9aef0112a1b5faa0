/*
 * Collects file-naming options and one action per subcommand while the command line is built; run,
 * called after parsing, checks the names first and then the actions.
 */
#include "app/commands/context.h"

#include "app/commands/output.h"

namespace app {

CLI::Option* Context::naming(CLI::Option* option, const char* what) {
  names_.emplace_back(option, what);
  return option;
}

void Context::onChosen(const CLI::App* command, std::function<int()> action) {
  actions_.emplace_back(command, std::move(action));
}

int Context::run() const {
  for (const auto& [option, what] : names_)
    for (const std::string& value : option->results())
      if (value.empty()) return fail(kUsage, option->get_name() + " must be " + what + ", not empty");
  // The first registered command that was parsed runs, and its result becomes the exit code.
  for (const auto& [command, action] : actions_)
    if (command->parsed()) return action();
  return kUsage;
}

}  // namespace app
