#pragma once
// Save files as the save scripts see them: one player record per file, in
// the MS-NRBF format, replaced as a whole on every save.
#include <string>

#include "engine/io/file_system.h"
#include "host/save_file.h"

namespace engine {

class NrbfSaveFiles : public host::SaveFiles {
 public:
  // Files are changed through `fs`.
  explicit NrbfSaveFiles(FileSystem& fs = systemFileSystem()) : fs_(fs) {}

  // True when something other than a directory is at `path`.
  bool exists(const std::string& path) const override;
  // Never leaves a half-written file: see replaceFileAtomically. Refuses a
  // position that is not finite, which no reader would take back.
  std::string writePlayer(const std::string& path, const host::PlayerRecord& record) override;
  // Player, Other (a well-formed stream whose root is not a player record)
  // or Unreadable, whose reason names the file and, for a fault in the
  // stream, the byte offset.
  host::PlayerReadResult readPlayer(const std::string& path) const override;

 private:
  FileSystem& fs_;
};

}  // namespace engine
