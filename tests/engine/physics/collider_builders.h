/*
 * Builds collider states for the physics tests as nested calls, such as turned(offset(sphere(...),
 * ...), ...). The shape makers start from one set of defaults, and the modifiers take a collider
 * by value, overwrite a single field and return the copy, so their order does not matter. A
 * modifier applied twice replaces the earlier value instead of adding to it.
 */
#pragma once
// Short ways to write colliders and expected events in the physics tests.
#include <ostream>

#include "engine/physics/collision_queries.h"

namespace engine {

// Has to sit in the event's own namespace, where googletest finds it by argument-dependent lookup
// when a comparison fails.
inline void PrintTo(const TriggerEvent& e, std::ostream* os) {
  *os << (e.kind == TriggerEvent::Kind::Enter ? "Enter(" : "Exit(") << e.a << ", " << e.b << ")";
}

}  // namespace engine

namespace engine::test {

using host::Vec3;

inline TriggerEvent entered(uint64_t a, uint64_t b) { return {TriggerEvent::Kind::Enter, a, b}; }
inline TriggerEvent exited(uint64_t a, uint64_t b) { return {TriggerEvent::Kind::Exit, a, b}; }

// A solid (non-trigger) collider on layer 0 with no rotation, unit scale and no centre offset.
inline ColliderState collider(uint64_t id, ColliderShape shape, Vec3 position) {
  // The values are positional and must keep the struct's member order. Radius 0.5 and height 2
  // stay in place for shapes that do not set them.
  return ColliderState{id, shape, position, host::Quat(1, 0, 0, 0), Vec3(1), Vec3(0), Vec3(1), 0.5f, 2.0f, false, 0};
}

inline ColliderState box(uint64_t id, Vec3 position, Vec3 size) {
  ColliderState c = collider(id, ColliderShape::Box, position);
  c.size = size;
  return c;
}

inline ColliderState sphere(uint64_t id, Vec3 position, float radius) {
  ColliderState c = collider(id, ColliderShape::Sphere, position);
  c.radius = radius;
  return c;
}

inline ColliderState capsule(uint64_t id, Vec3 position, float radius, float height) {
  ColliderState c = collider(id, ColliderShape::Capsule, position);
  c.radius = radius;
  c.height = height;
  return c;
}

inline ColliderState asTrigger(ColliderState c, bool isTrigger = true) {
  c.isTrigger = isTrigger;
  return c;
}

// Turned by `degrees` about `axis` (right-handed).
inline ColliderState turned(ColliderState c, float degrees, Vec3 axis) {
  // The axis may have any length except zero, which cannot be normalized.
  c.rotation = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  return c;
}

inline ColliderState scaled(ColliderState c, Vec3 scale) {
  c.scale = scale;
  return c;
}

inline ColliderState offset(ColliderState c, Vec3 center) {
  c.center = center;
  return c;
}

inline ColliderState onLayer(ColliderState c, int32_t layer) {
  c.layer = layer;
  return c;
}

inline ColliderState movedTo(ColliderState c, Vec3 position) {
  c.position = position;
  return c;
}

}  // namespace engine::test
