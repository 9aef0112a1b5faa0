#pragma once
// The binary object serializer with file streams, as the save scripts use it:
// one player record per file, in the MS-NRBF binary format.
#include <cstdint>
#include <string>

#include "host/math.h"

namespace host {

// The state a save keeps of the player.
struct PlayerRecord {
  int32_t level = 0;       // the level reached
  Vec3 position{0, 0, 0};  // world position x, y, z
};

// What reading a save file found.
struct PlayerReadResult {
  enum class Kind {
    Player,      // the file holds a player record
    Other,       // a well-formed stream holding some other object
    Unreadable,  // cannot be read as the format; `reason` says why
  };
  Kind kind = Kind::Unreadable;
  PlayerRecord record;  // for Player
  std::string reason;   // for Unreadable
};

// Save files of player records.
class SaveFiles {
 public:
  virtual ~SaveFiles() = default;
  virtual bool exists(const std::string& path) const = 0;  // a file is there
  // Replaces the file as a whole: the new file is complete on disk before it
  // takes the old one's place. Returns empty on success, else why it failed
  // (the old file is then untouched).
  virtual std::string writePlayer(const std::string& path, const PlayerRecord& record) = 0;
  // Reads the file's record, or says why it holds none.
  virtual PlayerReadResult readPlayer(const std::string& path) const = 0;
};

}  // namespace host
