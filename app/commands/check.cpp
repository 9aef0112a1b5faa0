// `eightworlds check PROJECT`: every problem in a project's files.
#include <iostream>
#include <memory>

#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "engine/project/loader.h"

namespace app {

int checkCommand(const std::filesystem::path& project, const host::ScriptRegistry& registry) {
  const auto problems = engine::checkProject(project, registry);
  printProblems(problems, std::cout);
  // The printed list decides the exit code: one problem or more gives 1, an empty list gives 0.
  if (!problems.empty()) {
    std::cout << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
  }
  std::cout << project.string() << ": no problems\n";
  return 0;
}

void addCheckCommand(CLI::App& cli, Context& context) {
  // CLI11 fills the path while parsing, after this function has returned, so it lives on the heap
  // and the action's copy of the pointer keeps it alive.
  auto project = std::make_shared<std::filesystem::path>();
  auto* cmd = cli.add_subcommand("check", "Report every problem in a project's files");
  context.naming(cmd->add_option("project", *project, "Project file")->required(), kFileName);
  context.onChosen(cmd, [project, &context] { return checkCommand(*project, context.registry()); });
}

}  // namespace app
