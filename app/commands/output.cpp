/*
 * Prints log lines to standard output and notes and errors to standard error, and checks the text
 * of `--frames`.
 */
#include "app/commands/output.h"

#include <charconv>
#include <iostream>

namespace app {

void printLine(const engine::LogLine& line) { std::cout << line.formatted() << '\n' << std::flush; }

void printNote(const std::string& note) { std::cerr << "note: " << note << '\n'; }

void printError(std::string_view text) { std::cerr << "error: " << text << '\n'; }

int fail(int code, std::string_view text) {
  printError(text);
  return code;
}

void printProblems(const std::vector<engine::Diagnostic>& problems, std::ostream& to) {
  for (const auto& p : problems) to << "error: " << p.formatted() << '\n';
}

bool framesArgument(const std::optional<std::string>& text, std::optional<int64_t>& frames) {
  if (!text) return true;
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  // from_chars stops at the first character that does not fit, so "12x" yields 12 with `end` at
  // the x and is refused; "0" is read in full but is below 1.
  if (error != std::errc() || end != text->data() + text->size() || n < 1) {
    printError("--frames must be a whole number of at least 1");
    return false;
  }
  frames = n;
  return true;
}

}  // namespace app
