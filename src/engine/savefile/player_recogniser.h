#pragma once
// Finds the player record in a decoded stream.
//
// The root object is a player record when its class is named "PlayerData",
// alone or after a namespace ("Game.PlayerData", "Game.Save+PlayerData"),
// whatever its library. It must then have a member `level` holding an Int32
// and a member `position` referring to a one-dimensional array whose first
// three elements are finite Singles (x, y, z); more elements are ignored, and
// so is `score` and any other member. A root of another class, or no root,
// is some other object.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/savefile/stream_model.h"
#include "host/save_file.h"

namespace engine::nrbf {

struct PlayerMatch {
  enum class Kind {
    Player,  // `record` holds it
    Other,   // the root is not a player record
    Broken,  // a player record that does not hold what it must; see `problem`
  };
  Kind kind = Kind::Other;
  host::PlayerRecord record;
  size_t offset = 0;  // Broken: where the fault is
  std::string problem;
};

PlayerMatch findPlayer(const Stream& stream);

// True for "PlayerData" and for it after a '.' or '+'.
bool isPlayerClassName(std::string_view name);

}  // namespace engine::nrbf
