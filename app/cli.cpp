/*
 * Builds the command line: each subcommand registers its options and its action in one shared
 * Context, the arguments are parsed, and the Context then runs the action of the subcommand given.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include "app/commands/commands.h"

namespace app {

std::filesystem::path defaultProject() {
  const std::filesystem::path local = "game/project.json";
  if (std::filesystem::exists(local)) return local;
  return std::filesystem::path(EW_SOURCE_DIR) / "game" / "project.json";
}

int runCli(int argc, char** argv, const host::ScriptRegistry& registry) {
  Context context(registry);
  CLI::App cli{"Eight Worlds: run, check and test game projects headless"};
  cli.require_subcommand(1);
  for (const auto add : {addRunCommand, addPlayCommand, addCheckCommand, addClassesCommand, addTestCommand, addPrefsCommand,
                         addSaveCommand, addSchemaCommand})
    add(cli, context);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Requests for help arrive here as well; exit prints the text and returns 0 for them, nonzero
    // for real errors.
    return cli.exit(e);
  }
  return context.run();
}

}  // namespace app
