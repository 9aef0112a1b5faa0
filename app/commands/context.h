#pragma once
// What the subcommands share while they add themselves to the command line:
// the script classes, the arguments that name files and what runs for the
// subcommand chosen.
#include <functional>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/registry.h"

namespace app {

// What an argument that names a file or a directory must be.
inline constexpr const char* kFileName = "a file name";
inline constexpr const char* kDirectoryName = "a directory name";

class Context {
 public:
  explicit Context(const host::ScriptRegistry& registry) : registry_(registry) {}
  const host::ScriptRegistry& registry() const { return registry_; }

  // `option` names a file or a directory (`what`); an empty name would mean
  // the working directory and is refused before any command runs.
  CLI::Option* naming(CLI::Option* option, const char* what);
  // What runs when `command` is the subcommand chosen; returns the exit code.
  void onChosen(const CLI::App* command, std::function<int()> action);
  // After parsing: refuses an empty name, else runs the chosen command.
  int run() const;

 private:
  const host::ScriptRegistry& registry_;
  std::vector<std::pair<const CLI::Option*, const char*>> names_;
  std::vector<std::pair<const CLI::App*, std::function<int()>>> actions_;
};

}  // namespace app
