#pragma once
// The `eightworlds` command: run, play, check, classes, test, prefs, save.
#include <filesystem>

#include "host/registry.h"

namespace app {

// Runs the command line with the classes in `registry`; returns the exit code.
int runCli(int argc, char** argv, const host::ScriptRegistry& registry);

// The bundled sample project: game/project.json under the working directory,
// else the one in the source tree the command was built from.
std::filesystem::path defaultProject();

}  // namespace app
