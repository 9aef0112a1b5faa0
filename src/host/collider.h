#pragma once
// Engine components that scene data places on objects: colliders.
// They hold data only; the engine's physics reads them every physics tick.
#include "host/component.h"

namespace host {

// A shape on its object that physics collides or, as a trigger, overlaps.
class Collider : public Component {
 public:
  Vec3 center{0, 0, 0};  // in the object's own frame
  bool isTrigger = false;  // reports overlaps and stops nothing
};

// A box in the object's own axes.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // edge lengths, before the object's scale
  // The point of the box nearest to `p` (world), `p` itself when inside.
  Vec3 closestPoint(Vec3 p) const {
    const Vec3 local = transform().inverseTransformPoint(p);
    const Vec3 half = glm::abs(size) * 0.5f;
    return transform().transformPoint(glm::clamp(local, center - half, center + half));
  }
};

// A sphere around `center`.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// Upright along the object's own Y axis; height includes both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
};

}  // namespace host
