#pragma once
// The collision-only Bullet world behind CollisionQueries: one body per collider,
// shapes kept while their dimensions stay the same. Private to ew_physics,
// which alone sees the Bullet headers.
#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider_geometry.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/overlap_tracker.h"

namespace engine {

class OverlapScene {
 public:
  explicit OverlapScene(const LayerMatrix& layers);
  ~OverlapScene();
  OverlapScene(const OverlapScene&) = delete;
  OverlapScene& operator=(const OverlapScene&) = delete;

  // Starts a tick; bodies not placed again before detect() are removed then.
  void beginTick();
  // Places the `ordinal`-th collider with this id in the current tick.
  void place(const ColliderRole& role, uint32_t ordinal, const ResolvedCollider& geometry);
  // Makes the broadphase judge every pair again after the layer matrix changed.
  void refilterAll();
  // Drops the bodies not placed in this tick.
  void dropUnplaced();
  // Brings the bounds of moved bodies up to date for casts (detect() does it too).
  void updateBounds();
  // Runs the narrowphase and returns the reportable pairs whose shapes
  // touch, as (smaller id, larger id).
  std::vector<IdPair> detect();
  // The nearest hit of a ray (radius 0) or a sphere; see CollisionQueries.
  bool cast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, uint32_t layerMask,
            CastHit& hit) const;

  std::size_t shapeBuildCount() const { return shapeBuildCount_; }

 private:
  struct Body {
    ColliderRole role;
    ResolvedShape shape;
    uint64_t placedInTick = 0;
    std::unique_ptr<btCollisionShape> bulletShape;
    std::unique_ptr<btCollisionObject> object;
  };
  struct BodyKey {
    uint64_t id;
    uint32_t ordinal;
    friend bool operator==(const BodyKey&, const BodyKey&) = default;
  };
  struct BodyKeyHash {
    std::size_t operator()(const BodyKey& k) const {
      return std::hash<uint64_t>{}(k.id * 0x9E3779B97F4A7C15ull + k.ordinal);
    }
  };
  // Keeps pairs that can never be reported out of the narrowphase.
  struct PairFilter : btOverlapFilterCallback {
    const LayerMatrix* layers;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };

  static const Body& bodyOf(const btCollisionObject* object);
  // Whether the cast starts inside the body or, with a radius, overlapping it.
  static bool startsIn(const btCollisionObject& object, host::Vec3 origin, float radius);
  struct RayResult;
  struct SweepResult;
  std::unique_ptr<btCollisionShape> buildShape(const ResolvedShape& shape);

  btDefaultCollisionConfiguration configuration_{collisionPools()};
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  PairFilter filter_;
  mutable btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  std::unordered_map<BodyKey, std::unique_ptr<Body>, BodyKeyHash> bodies_;
  uint64_t tick_ = 0;
  std::size_t shapeBuildCount_ = 0;
};

}  // namespace engine
