#pragma once
// A collider's shape and pose in world units, with the object's scale folded in.
#include <optional>

#include "engine/physics/collision_queries.h"

namespace engine {

struct ResolvedShape {
  ColliderShape kind;          // a capsule too short for its caps resolves to Sphere
  host::Vec3 halfExtents{0};   // Box
  float radius = 0;            // Sphere, Capsule
  float cylinderHeight = 0;    // Capsule: distance between the two cap centres, along local Y
  friend bool operator==(const ResolvedShape&, const ResolvedShape&) = default;
};

struct ResolvedCollider {
  ResolvedShape shape;
  host::Vec3 center;    // world position of the shape's centre
  host::Quat rotation;  // unit quaternion
};

// Empty when a number is not finite or the shape kind is unknown.
std::optional<ResolvedCollider> resolveCollider(const ColliderState& collider);

}  // namespace engine
