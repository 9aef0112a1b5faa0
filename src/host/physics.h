#pragma once
// Rigid bodies, collisions and the physics queries a script may make.
#include <cstdint>
#include <vector>

#include "host/collider.h"

namespace host {

class RigidBody;

// What a cast found: the nearest collider, where and at what distance
// along the cast; the normal is the surface's, pointing back at the cast.
struct RaycastHit {
  Ref<Collider> collider;  // empty when nothing was hit
  Vec3 point{0, 0, 0};     // world
  Vec3 normal{0, 0, 0};    // unit
  float distance = 0;      // from the cast's start
};

// One point of a contact.
struct ContactPoint {
  Vec3 point;   // world
  Vec3 normal;  // unit, from the other collider toward the object that hears of it
};

// A contact as one side hears of it: the other side's collider and the points.
struct Collision {
  Ref<Collider> collider;               // the other side's
  std::vector<ContactPoint> contacts;  // where they touch
};

// A ray drawn for people looking at the run; it has no effect on the game.
struct DebugRay {
  Vec3 origin;     // world
  Vec3 direction;  // its length is the ray's length
  Vec4 color;      // RGBA, 0 to 1
};

// Casts and the simulation's settings.
class Physics {
 public:
  virtual ~Physics() = default;
  virtual Vec3 gravity() const = 0;  // the project's, world units per second squared
  // Casts report the nearest enabled collider of an active object whose
  // layer bit (1 << layer) is in `layerMask`, triggers included, except one
  // the cast starts inside (a sphere: starts overlapping). The direction is
  // normalised by the cast. Without a hit `hit` is left as it was.
  virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask, RaycastHit& hit) = 0;
  // A sphere of `radius` swept along the direction.
  virtual bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, int32_t layerMask,
                          RaycastHit& hit) = 0;
  // A ray from `from` that stops at `to`.
  virtual bool lineCast(Vec3 from, Vec3 to, int32_t layerMask, RaycastHit& hit) = 0;
  // A velocity that is not a number is refused with an error line.
  virtual void setVelocity(RigidBody& body, Vec3 velocity) = 0;
  // Draws a DebugRay for this frame.
  virtual void drawRay(Vec3 origin, Vec3 direction, Vec4 color) = 0;
};

// Moves its object under gravity and contacts at every physics tick, or,
// when kinematic, follows wherever its object is put.
class RigidBody : public Component {
 public:
  float mass = 1.0f;  // above 0
  bool useGravity = true;     // gravity accelerates it
  bool isKinematic = false;  // follows its object instead of the simulation

  Vec3 velocity() const { return velocity_; }  // world units per second
  void setVelocity(Vec3 v) { host().physics->setVelocity(*this, v); }  // see Physics::setVelocity

  // The engine's side: scene data and the simulation write the velocity here.
  void assignVelocity(EngineKey, Vec3 v) { velocity_ = v; }
  static constexpr Vec3 RigidBody::*velocityMember(EngineKey) { return &RigidBody::velocity_; }

 private:
  Vec3 velocity_{0, 0, 0};
};

}  // namespace host
