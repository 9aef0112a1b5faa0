#pragma once
// `eightworlds save show [FILE]`: prints a save file as JSON: the whole
// stream (records, classes, members, values, each with its byte offset) and
// the player record it holds, or null.
// Exit codes: 0 the stream was read (whether or not it holds a player
// record); 1 the file cannot be read as the format, or its player record is
// broken, with an "error: " line on `err` saying where and why.
#include <filesystem>
#include <ostream>

namespace engine {

int runSaveShow(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace engine
