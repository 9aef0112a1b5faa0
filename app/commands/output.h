#pragma once
// What the commands print: the game's log lines, the engine's notes,
// problems found in files and the "error: ..." line of a failed command.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/project/scene_desc.h"

namespace app {

// The exit code of wrong usage: an argument refused before anything runs.
inline constexpr int kUsage = 2;

// "info: TEXT" or "error: TEXT" on standard output, at once.
void printLine(const engine::LogLine& line);
// "note: TEXT" on standard error.
void printNote(const std::string& note);
// "error: TEXT" on standard error.
void printError(std::string_view text);
// printError, then `code`: `return fail(1, ...)`.
int fail(int code, std::string_view text);
// One "error: ..." line for each problem.
void printProblems(const std::vector<engine::Diagnostic>& problems, std::ostream& to);

// `--frames` when given: a whole number of at least 1. When it is not, says
// so and returns false.
bool framesArgument(const std::optional<std::string>& text, std::optional<int64_t>& frames);

}  // namespace app
