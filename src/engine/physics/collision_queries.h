#pragma once
// Queries against the colliders where they are placed, without simulating
// anything: which pairs start and stop overlapping from one physics tick to
// the next (trigger events), and ray and sphere casts. The collision library
// stays behind the implementation, so nothing that includes this header
// depends on it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "host/math.h"

namespace engine {

enum class ColliderShape { Box, Sphere, Capsule };

// One collider as the engine sees it in a tick. Dimensions are taken by
// magnitude, so negative sizes and scales act like positive ones.
struct ColliderState {
  uint64_t id;               // stable while the collider lives; engine-chosen
  ColliderShape shape;
  host::Vec3 position;       // world position of the owning object
  host::Quat rotation;       // world rotation of the owning object (a zero quaternion counts as none)
  host::Vec3 scale;          // lossy (world) scale of the owning object
  host::Vec3 center;         // collider centre in the object's own frame (scaled by `scale`)
  host::Vec3 size;           // Box: full extents in own frame (scaled per axis)
  float radius;              // Sphere: scales by max |scale|; Capsule: by max(|scale.x|, |scale.z|)
  float height;              // Capsule: total height with both caps along own Y, scales by |scale.y|;
                             // a scaled height below twice the scaled radius makes it a sphere
  bool isTrigger;
  int32_t layer;             // 0..31
};

struct TriggerEvent {
  enum class Kind { Enter, Exit };
  Kind kind;
  uint64_t a;  // the member of the pair that comes first in the input
  uint64_t b;
  friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

struct CastHit {
  uint64_t id;
  host::Vec3 point;
  host::Vec3 normal;
  float distance;
};

// Two colliders overlap when their shapes intersect; surfaces closer than
// this count as touching, and touching counts as overlapping.
inline constexpr float kTouchTolerance = 1e-4f;

class CollisionQueries {
 public:
  CollisionQueries();
  ~CollisionQueries();
  CollisionQueries(CollisionQueries&&) noexcept;
  CollisionQueries& operator=(CollisionQueries&&) noexcept;
  CollisionQueries(const CollisionQueries&) = delete;
  CollisionQueries& operator=(const CollisionQueries&) = delete;

  // Layers whose colliders never interact (symmetric). Default: every layer
  // pair interacts. Layers outside 0..31 are ignored.
  void setLayersInteract(int32_t layerA, int32_t layerB, bool interact);

  // One physics tick: `colliders` is every enabled collider on an active
  // object, in scene order. Returns the pairs that started and stopped
  // overlapping since the previous tick: every Exit before every Enter, each
  // kind ordered by the input position of `a`, then of `b`.
  //
  // A pair is reported only when at least one member is a trigger, their
  // layers interact and their ids differ. Colliders sharing an id never pair
  // with each other and their overlaps merge into one pair per id. A collider
  // missing from the input ends its pairs without an Exit; one with a
  // non-finite number or a layer outside 0..31 is treated as missing.
  std::vector<TriggerEvent> tick(std::span<const ColliderState> colliders);

  // Places the colliders for casts without reporting anything; the next
  // tick compares with the tick before, as if this had not happened.
  void place(std::span<const ColliderState> colliders);

  // Casts against the colliders of the last tick or place(): the nearest
  // collider whose layer bit is in `layerMask`, leaving out those the cast
  // starts inside (a sphere: overlapping). `direction` must be a unit vector.
  bool raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance, uint32_t layerMask, CastHit& hit) const;
  bool sphereCast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, uint32_t layerMask,
                  CastHit& hit) const;

  // Whether any pair overlaps after the last tick.
  bool anyOverlapping() const;

  // The pairs overlapping after the last tick, in the order of `tick`'s events.
  std::vector<std::pair<uint64_t, uint64_t>> overlapping() const;

  // Collision shapes built so far; unchanged colliders reuse theirs.
  std::size_t shapeBuildCount() const;

 private:
  void placeAll(std::span<const ColliderState> colliders);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
