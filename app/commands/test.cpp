// `eightworlds test FILE|DIR...`: scenario files played as tests.
#include <algorithm>
#include <iostream>
#include <memory>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "scenario/scenario.h"

namespace app {

int testCommand(const std::vector<std::filesystem::path>& paths, const host::ScriptRegistry& registry) {
  std::vector<std::filesystem::path> files;
  for (const auto& p : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") found.push_back(e.path());
      std::sort(found.begin(), found.end());
      if (found.empty()) printError(p.string() + ": no scenario files (*.json) found");
      files.insert(files.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(p, ec)) {
      files.push_back(p);
    } else if (std::filesystem::exists(p, ec)) {
      return fail(1, p.string() + ": not a regular file");
    } else {
      return fail(1, p.string() + ": no such file or folder");
    }
  }

  int passed = 0, failed = 0;
  for (const auto& file : files) {
    auto parsed = engine::parseScenario(file, defaultProject());
    std::string failure;
    std::string name = file.stem().string();
    if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
      failure = "frame 0: " + problems->front().formatted();
      for (size_t i = 1; i < problems->size(); ++i) failure += "; " + (*problems)[i].formatted();
    } else {
      const auto& scenario = std::get<engine::Scenario>(parsed);
      name = scenario.name;
      engine::PlayOptions play;
      play.registry = &registry;
      const auto outcome = engine::playScenario(scenario, play);
      if (!outcome.passed) failure = outcome.failures.front();
    }
    if (failure.empty()) {
      ++passed;
      std::cout << "PASS " << name << '\n';
    } else {
      ++failed;
      std::cout << "FAIL " << name << ": " << failure << '\n';
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 && passed > 0 ? 0 : 1;
}

void addTestCommand(CLI::App& cli, Context& context) {
  auto paths = std::make_shared<std::vector<std::filesystem::path>>();
  auto* cmd = cli.add_subcommand("test", "Play scenario files as tests");
  context.naming(cmd->add_option("paths", *paths, "Scenario files or folders of them")->required(), "a file or folder name");
  context.onChosen(cmd, [paths, &context] { return testCommand(*paths, context.registry()); });
}

}  // namespace app
