#include <iostream>

#include "app/commands/commands.h"
#include "engine/project/loader.h"

namespace app {

int checkCommand(const std::filesystem::path& project, const host::ScriptRegistry& registry) {
  const auto problems = engine::checkProject(project, registry);
  for (auto& p : problems) std::cout << "error: " << p.formatted() << '\n';
  if (!problems.empty()) {
    std::cout << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
  }
  std::cout << project.string() << ": no problems\n";
  return 0;
}

}  // namespace app
