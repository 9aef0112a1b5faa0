#pragma once
// Turns the set of touching pairs of each tick into Enter and Exit events.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collision_queries.h"

namespace engine {

using IdPair = std::pair<uint64_t, uint64_t>;
// First input position of every id taking part in the tick.
using InputPositions = std::unordered_map<uint64_t, std::size_t>;

class OverlapTracker {
 public:
  // `touching` holds each pair as (smaller id, larger id), ids in `positions`.
  // Pairs from the last tick with an id that is gone end without an Exit.
  std::vector<TriggerEvent> update(std::vector<IdPair> touching, const InputPositions& positions);

  // Pairs touching after the last update, each first-in-input first, in event order.
  const std::vector<IdPair>& overlapping() const { return ordered_; }

 private:
  std::vector<IdPair> touching_;  // sorted, (smaller id, larger id)
  std::vector<IdPair> ordered_;
};

}  // namespace engine
