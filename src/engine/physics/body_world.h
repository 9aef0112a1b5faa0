#pragma once
// Rigid bodies and the colliders that stand in their way, advanced by Bullet:
// gravity, integration and contact resolution, and the contacts of each tick.
// Bullet stays behind the implementation.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/collider_geometry.h"

namespace engine {

// A solid collider of a body, placed in the body's frame.
struct BodyPart {
  uint64_t colliderId;
  ResolvedShape shape;
  host::Vec3 position;
  host::Quat rotation;
};

// One body for one tick. A solid collider under no body takes part as a
// fixed body of its own with one part at its centre.
struct BodyInput {
  uint64_t id;  // stable while it lives, unique among bodies and colliders
  host::Vec3 position;  // world pose of the body's object (fixed: of the shape's centre)
  host::Quat rotation;
  host::Vec3 velocity{0, 0, 0};
  float mass = 1;
  bool useGravity = true;
  bool kinematic = false;
  bool fixed = false;    // a collider under no body
  bool teleport = false;  // put it at `position` although the simulation moves it
  bool sweep = false;     // with teleport: moved from where the last step left it, so a wall on the way stops it
  float friction = 0.5f;  // of its surfaces; a pair's is the product of both
  bool walker = false;  // other moving bodies stop it but it never pushes them
  int32_t layer = 0;
  uint32_t firstPart = 0;  // into the parts list of the tick
  uint32_t partCount = 0;
};

struct BodyContactPoint {
  host::Vec3 point;
  host::Vec3 normal;  // from collider b toward collider a
};

struct BodyContact {
  uint64_t a, b;  // collider ids
  std::vector<BodyContactPoint> points;
};

// Surfaces closer than this are in contact.
inline constexpr float kContactDistance = 0.01f;

class BodyWorld {
 public:
  BodyWorld();
  ~BodyWorld();
  BodyWorld(const BodyWorld&) = delete;
  BodyWorld& operator=(const BodyWorld&) = delete;

  void setGravity(host::Vec3 gravity);
  void setLayersInteract(int32_t layerA, int32_t layerB, bool interact);

  // Advances `bodies` by one tick of `seconds`: afterwards each moving
  // body's `position` and `velocity` hold the simulation's values. Bodies
  // missing from the input leave the simulation.
  void tick(std::vector<BodyInput>& bodies, const std::vector<BodyPart>& parts, float seconds);

  // Pairs of colliders in contact at the last tick, in a stable order.
  std::span<const BodyContact> contacts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
