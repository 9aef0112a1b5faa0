#pragma once
// The player's save file: level number and position, in one file in the
// persistent data directory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/component.h"
#include "host/registry.h"
#include "host/save_file.h"
#include "host/ui.h"

namespace progress {

class Player;

// The record that goes into the file.
struct PlayerData {
  explicit PlayerData(const Player& player);
  int32_t level = 0;
  host::Ref<host::Text> score;  // never assigned: no score reaches the file
  std::array<float, 3> position{};
};

// The file work; the host gives the data directory, the file service and the log.
class SaveSystem {
 public:
  static std::string path(host::Host& host);
  static void SavePlayer(host::Host& host, const Player& player);
  // The record, or nothing (no file, another object, or a file that cannot be read).
  static std::optional<host::PlayerRecord> LoadPlayer(host::Host& host);
};

class Player : public host::SceneScript {
 public:
  int32_t level = 0;
  host::Ref<host::Text> score;

  void SavePlayer();
  void LoadPlayer();

  static void describe(host::ScriptRegistry& r) {
    r.add<Player>("Player")
        .field("level", &Player::level)
        .field("score", &Player::score)
        .command("SavePlayer", &Player::SavePlayer)
        .command("LoadPlayer", &Player::LoadPlayer);
  }
};

}  // namespace progress
