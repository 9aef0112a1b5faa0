#include "engine/physics/collision_queries.h"

#include "engine/physics/collider_geometry.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/overlap_scene.h"
#include "engine/physics/overlap_tracker.h"

namespace engine {

struct CollisionQueries::Impl {
  LayerMatrix layers;
  bool layersChanged = false;
  OverlapScene scene{layers};
  OverlapTracker tracker;
  InputPositions positions;                                // reused between ticks
  std::unordered_map<uint64_t, uint32_t> occurrences;      // reused between ticks
};

CollisionQueries::CollisionQueries() : impl_(std::make_unique<Impl>()) {}
CollisionQueries::~CollisionQueries() = default;
CollisionQueries::CollisionQueries(CollisionQueries&&) noexcept = default;
CollisionQueries& CollisionQueries::operator=(CollisionQueries&&) noexcept = default;

void CollisionQueries::setLayersInteract(int32_t layerA, int32_t layerB, bool interact) {
  if (impl_->layers.set(layerA, layerB, interact)) impl_->layersChanged = true;
}

void CollisionQueries::place(std::span<const ColliderState> colliders) {
  placeAll(colliders);
  impl_->scene.updateBounds();
}

void CollisionQueries::placeAll(std::span<const ColliderState> colliders) {
  Impl& m = *impl_;
  m.positions.clear();
  m.occurrences.clear();
  m.scene.beginTick();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    const ColliderState& c = colliders[i];
    if (!LayerMatrix::isValid(c.layer)) continue;
    const std::optional<ResolvedCollider> geometry = resolveCollider(c);
    if (!geometry) continue;
    m.positions.try_emplace(c.id, i);
    m.scene.place(ColliderRole{c.id, c.isTrigger, c.layer}, m.occurrences[c.id]++, *geometry);
  }
  if (m.layersChanged) {
    m.scene.refilterAll();
    m.layersChanged = false;
  }
  m.scene.dropUnplaced();
}

std::vector<TriggerEvent> CollisionQueries::tick(std::span<const ColliderState> colliders) {
  placeAll(colliders);
  return impl_->tracker.update(impl_->scene.detect(), impl_->positions);
}

bool CollisionQueries::raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance, uint32_t layerMask,
                           CastHit& hit) const {
  return impl_->scene.cast(origin, 0, direction, maxDistance, layerMask, hit);
}

bool CollisionQueries::sphereCast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance,
                              uint32_t layerMask, CastHit& hit) const {
  return impl_->scene.cast(origin, radius, direction, maxDistance, layerMask, hit);
}

bool CollisionQueries::anyOverlapping() const { return !impl_->tracker.overlapping().empty(); }

std::vector<std::pair<uint64_t, uint64_t>> CollisionQueries::overlapping() const { return impl_->tracker.overlapping(); }

std::size_t CollisionQueries::shapeBuildCount() const { return impl_->scene.shapeBuildCount(); }

}  // namespace engine
