#include "app/commands/save_show.h"

#include "engine/savefile/player_recogniser.h"
#include "engine/io/save_file_io.h"
#include "engine/savefile/stream_json.h"
#include "engine/savefile/stream_reader.h"

namespace engine {

int runSaveShow(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  const FileBytes bytes = readWholeFile(file);
  if (!bytes.ok()) {
    err << "error: " << bytes.error << "\n";
    return 1;
  }
  const nrbf::ReadResult read = nrbf::readStream(bytes.bytes);
  if (!read.ok()) {
    err << "error: " << file.string() << ": " << read.error.describe() << "\n";
    return 1;
  }
  const nrbf::PlayerMatch match = nrbf::findPlayer(*read.stream);
  nlohmann::ordered_json j;
  j["file"] = file.string();
  j["bytes"] = bytes.bytes.size();
  j["stream"] = nrbf::streamToJson(*read.stream);
  j["player"] = match.kind == nrbf::PlayerMatch::Kind::Player ? nrbf::playerToJson(match.record) : nullptr;
  // Names and strings come from the file and need not be valid UTF-8.
  out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  if (match.kind == nrbf::PlayerMatch::Kind::Broken) {
    err << "error: " << file.string() << ": at byte " << match.offset << ": " << match.problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace engine
