#include "engine/physics/overlap_tracker.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// Orients each pair so its first member comes first in the input, then sorts
// by the input positions of the first and second members.
std::vector<IdPair> inInputOrder(const std::vector<IdPair>& pairs, const InputPositions& positions) {
  struct Placed {
    std::size_t first, second;
    IdPair ids;
  };
  std::vector<Placed> placed;
  placed.reserve(pairs.size());
  for (const auto& [x, y] : pairs) {
    const std::size_t px = positions.at(x), py = positions.at(y);
    placed.push_back(px <= py ? Placed{px, py, {x, y}} : Placed{py, px, {y, x}});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& l, const Placed& r) {
    return l.first != r.first ? l.first < r.first : l.second < r.second;
  });
  std::vector<IdPair> ordered;
  ordered.reserve(placed.size());
  for (const Placed& p : placed) ordered.push_back(p.ids);
  return ordered;
}

void appendEvents(std::vector<TriggerEvent>& events, TriggerEvent::Kind kind, const std::vector<IdPair>& pairs,
                  const InputPositions& positions) {
  for (const auto& [a, b] : inInputOrder(pairs, positions)) events.push_back({kind, a, b});
}

}  // namespace

std::vector<TriggerEvent> OverlapTracker::update(std::vector<IdPair> touching, const InputPositions& positions) {
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

  std::vector<IdPair> ended;
  std::set_difference(touching_.begin(), touching_.end(), touching.begin(), touching.end(), std::back_inserter(ended));
  std::erase_if(ended, [&](const IdPair& p) { return !positions.contains(p.first) || !positions.contains(p.second); });
  std::vector<IdPair> started;
  std::set_difference(touching.begin(), touching.end(), touching_.begin(), touching_.end(), std::back_inserter(started));

  std::vector<TriggerEvent> events;
  events.reserve(ended.size() + started.size());
  appendEvents(events, TriggerEvent::Kind::Exit, ended, positions);
  appendEvents(events, TriggerEvent::Kind::Enter, started, positions);

  ordered_ = inInputOrder(touching, positions);
  touching_ = std::move(touching);
  return events;
}

}  // namespace engine
