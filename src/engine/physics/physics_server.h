#pragma once
// The physics service: each fixed tick hands the bodies and colliders of
// the scene to the simulation and to overlap detection, writes the bodies'
// poses back and delivers the trigger and collision events; casts look at
// the colliders where they are now. It keeps its own lists of the scene's
// colliders and bodies, so a cast never touches the frame's dispatch lists.
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body_world.h"
#include "engine/physics/collision_queries.h"
#include "engine/project/scene_desc.h"
#include "host/physics.h"

namespace host {
class CharacterMotor;
}

namespace engine {

class SceneTree;

class PhysicsServer final : public host::Physics {
 public:
  PhysicsServer(const ProjectDesc& project, const SceneTree& scene, const Clock& clock, GameLog& log,
                std::function<void(const host::DebugRay&)> debugRay);
  PhysicsServer(const PhysicsServer&) = delete;
  PhysicsServer& operator=(const PhysicsServer&) = delete;

  // host::Physics
  host::Vec3 gravity() const override { return gravity_; }
  bool raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance, int32_t layerMask,
               host::RaycastHit& hit) override;
  bool sphereCast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, int32_t layerMask,
                  host::RaycastHit& hit) override;
  bool lineCast(host::Vec3 from, host::Vec3 to, int32_t layerMask, host::RaycastHit& hit) override;
  void setVelocity(host::RigidBody& body, host::Vec3 velocity) override;
  void drawRay(host::Vec3 origin, host::Vec3 direction, host::Vec4 color) override;

  // One fixed tick after the `onPhysicsStep` handlers: the bodies move, then
  // the trigger and collision events of the tick are delivered.
  void tick();

  // Kept up to date by the scene tree.
  void addCollider(ComponentRecord& record) { collidersById_.emplace(record.id, &record); }
  void removeCollider(uint64_t id) { collidersById_.erase(id); }
  // Components came, went or moved in the tree.
  void orderChanged() {
    orderStale_ = true;
    placementStale_ = true;
  }
  // A transform or an enabled flag changed: casts place the colliders again before they look.
  void moved() { placementStale_ = true; }

  // Rays scripts drew in this frame, in order; cleared when a frame begins.
  const std::vector<host::DebugRay>& debugRays() const { return debugRays_; }
  void clearDebugRays() { debugRays_.clear(); }

 private:
  void syncOrder();
  void tickBodies();
  void placeColliders();
  void deliverTriggerEvents(const std::vector<TriggerEvent>& events);
  void deliverCollisionEvents();
  ComponentRecord* colliderById(uint64_t id) const;
  bool cast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, int32_t layerMask,
            host::RaycastHit& hit);

  const SceneTree& scene_;
  const Clock& clock_;
  GameLog& log_;
  std::function<void(const host::DebugRay&)> debugRay_;
  host::Vec3 gravity_;
  CollisionQueries queries_;
  BodyWorld bodies_;
  std::unordered_map<uint64_t, ComponentRecord*> collidersById_;  // every collider of the run's objects
  // In scene order, rebuilt when the tree's components change, each with
  // what its class tells once: a collider's shape (none for a class the
  // bodies do not know), the character motor on a body's object.
  struct OrderedCollider {
    ComponentRecord* record;
    std::optional<ColliderShape> shape;
  };
  struct OrderedBody {
    ComponentRecord* record;
    const host::CharacterMotor* motor;
  };
  std::vector<OrderedCollider> colliderOrder_;
  std::vector<OrderedBody> bodyOrder_;
  uint64_t placements_ = 0;  // calls of placeColliders()
  // Reused from tick to tick.
  std::vector<ColliderState> colliderStates_;
  std::vector<BodyInput> bodyInputs_;
  std::vector<ComponentRecord*> bodyRecords_;  // parallel to the bodies among bodyInputs_
  std::vector<BodyPart> bodyParts_;
  std::vector<std::pair<size_t, BodyPart>> ownedParts_;
  std::vector<BodyInput> fixedInputs_;
  std::vector<BodyPart> fixedParts_;
  std::vector<ComponentRecord*> eventScripts_;
  host::Collision collision_;
  std::vector<std::pair<uint64_t, uint64_t>> touching_;  // collider pairs in contact, sorted
  uint64_t ticks_ = 0;
  bool orderStale_ = true;
  bool placementStale_ = true;
  bool anyTrigger_ = false;  // among the colliders of the last placeColliders()
  std::vector<host::DebugRay> debugRays_;
};

}  // namespace engine
