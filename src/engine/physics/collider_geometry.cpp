#include "engine/physics/collider_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool isFinite(host::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::optional<ResolvedShape> resolveShape(const ColliderState& c, host::Vec3 absScale) {
  ResolvedShape shape{c.shape};
  switch (c.shape) {
    case ColliderShape::Box:
      shape.halfExtents = glm::abs(c.size) * absScale * 0.5f;
      return shape;
    case ColliderShape::Sphere:
      shape.radius = std::abs(c.radius) * std::max({absScale.x, absScale.y, absScale.z});
      return shape;
    case ColliderShape::Capsule: {
      const float radius = std::abs(c.radius) * std::max(absScale.x, absScale.z);
      const float height = std::abs(c.height) * absScale.y;
      shape.radius = radius;
      if (height < 2 * radius) {
        shape.kind = ColliderShape::Sphere;
      } else {
        shape.cylinderHeight = height - 2 * radius;
      }
      return shape;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ResolvedCollider> resolveCollider(const ColliderState& c) {
  const host::Quat& q = c.rotation;
  if (!isFinite(c.position) || !isFinite(c.scale) || !isFinite(c.center) || !isFinite(c.size) ||
      !std::isfinite(c.radius) || !std::isfinite(c.height) ||
      !(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))) {
    return std::nullopt;
  }
  const std::optional<ResolvedShape> shape = resolveShape(c, glm::abs(c.scale));
  if (!shape) return std::nullopt;

  // In double so that large finite components do not overflow.
  const double length = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  const host::Quat rotation =
      length > 1e-6 ? host::Quat(float(q.w / length), float(q.x / length), float(q.y / length), float(q.z / length))
                    : host::Quat(1, 0, 0, 0);
  ResolvedCollider resolved{*shape, c.position + rotation * (c.scale * c.center), rotation};

  // Large but finite inputs can still overflow once multiplied.
  const ResolvedShape& s = resolved.shape;
  if (!isFinite(resolved.center) || !isFinite(s.halfExtents) || !std::isfinite(s.radius) ||
      !std::isfinite(s.cylinderHeight)) {
    return std::nullopt;
  }
  return resolved;
}

}  // namespace engine
