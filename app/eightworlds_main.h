#pragma once
// The `eightworlds` command line for a game of its own: the engine's
// components, the bundled game's scripts and the caller's classes.
#include <functional>

#include "host/registry.h"

// Adds a game's own script classes to the registry.
using EightWorldsRegisterScripts = std::function<void(host::ScriptRegistry&)>;

// Runs the whole command line (run, play, check, classes, test, prefs, save)
// with `registerScripts`' classes added after the built-in ones; returns the
// exit code. `registerScripts` may be empty.
int eightworlds_main(int argc, char** argv, const EightWorldsRegisterScripts& registerScripts);
