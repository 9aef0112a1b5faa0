#include "progress/player.h"

#include <string>

#include "host/score_sum.h"

namespace progress {

PlayerData::PlayerData(const Player& player) : level(player.level) {
  const host::Vec3 p = player.transform().position();
  position = {p.x, p.y, p.z};
}

std::string SaveSystem::path(host::Host& host) { return host.application->persistentDataPath() + "/player.save"; }

void SaveSystem::SavePlayer(host::Host& host, const Player& player) {
  const std::string file = path(host);
  const PlayerData data(player);
  const host::PlayerRecord record{data.level, {data.position[0], data.position[1], data.position[2]}};
  // The file is replaced whole or not at all; a failed save keeps the old one.
  const std::string failure = host.saveFiles->writePlayer(file, record);
  if (!failure.empty()) host.log->error("Save file could not be written to " + file + ": " + failure);
}

std::optional<host::PlayerRecord> SaveSystem::LoadPlayer(host::Host& host) {
  const std::string file = path(host);
  if (!host.saveFiles->exists(file)) {
    host.log->error("Save file not found in " + file);
    return std::nullopt;
  }
  const host::PlayerReadResult read = host.saveFiles->readPlayer(file);
  switch (read.kind) {
    case host::PlayerReadResult::Kind::Player: return read.record;
    case host::PlayerReadResult::Kind::Other: return std::nullopt;
    case host::PlayerReadResult::Kind::Unreadable:
      host.log->error("Save file " + file + " could not be read: " + read.reason);
      return std::nullopt;
  }
  return std::nullopt;
}

void Player::SavePlayer() { SaveSystem::SavePlayer(host(), *this); }

void Player::LoadPlayer() {
  const auto record = SaveSystem::LoadPlayer(host());
  if (!record) return;
  level = record->level;
  score->text = std::to_string(host().scoreSum->score());
  transform().setPosition(record->position);
}

}  // namespace progress
