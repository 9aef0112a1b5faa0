#include "engine/savefile/nrbf_save_files.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/player_writer.h"
#include "engine/io/save_file_io.h"
#include "engine/savefile/stream_reader.h"

namespace engine {

namespace fs = std::filesystem;

bool NrbfSaveFiles::exists(const std::string& path) const {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

std::string NrbfSaveFiles::writePlayer(const std::string& path, const host::PlayerRecord& record) {
  const host::Vec3& p = record.position;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    return "not saving " + path + ": the position is not a finite point";
  return replaceFileAtomically(path, nrbf::writePlayerStream(record), fs_);
}

host::PlayerReadResult NrbfSaveFiles::readPlayer(const std::string& path) const {
  using Kind = host::PlayerReadResult::Kind;
  host::PlayerReadResult result;
  result.kind = Kind::Unreadable;
  if (!exists(path)) {
    result.reason = "no save file at " + path;
    return result;
  }
  const FileBytes file = readWholeFile(path);
  if (!file.ok()) {
    result.reason = file.error;
    return result;
  }
  const nrbf::ReadResult read = nrbf::readStream(file.bytes);
  if (!read.ok()) {
    result.reason = path + ": " + read.error.describe();
    return result;
  }
  const nrbf::PlayerMatch match = nrbf::findPlayer(*read.stream);
  switch (match.kind) {
    case nrbf::PlayerMatch::Kind::Player:
      result.kind = Kind::Player;
      result.record = match.record;
      break;
    case nrbf::PlayerMatch::Kind::Other:
      result.kind = Kind::Other;
      result.reason = path + " holds no player record";
      break;
    case nrbf::PlayerMatch::Kind::Broken:
      result.reason = path + ": at byte " + std::to_string(match.offset) + ": " + match.problem;
      break;
  }
  return result;
}

}  // namespace engine
