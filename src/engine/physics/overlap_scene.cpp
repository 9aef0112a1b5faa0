#include "engine/physics/overlap_scene.h"

#include <algorithm>

namespace engine {
namespace {

btVector3 toBullet(host::Vec3 v) { return {v.x, v.y, v.z}; }

btTransform toBullet(const ResolvedCollider& geometry) {
  const host::Quat& q = geometry.rotation;
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBullet(geometry.center));
}

}  // namespace

bool OverlapScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  return mayReportPair(bodyOf(object0).role, bodyOf(object1).role, *layers);
}

OverlapScene::OverlapScene(const LayerMatrix& layers) {
  filter_.layers = &layers;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
}

OverlapScene::~OverlapScene() {
  for (auto& [key, body] : bodies_) world_.removeCollisionObject(body->object.get());
}

const OverlapScene::Body& OverlapScene::bodyOf(const btCollisionObject* object) {
  return *static_cast<const Body*>(object->getUserPointer());
}

std::unique_ptr<btCollisionShape> OverlapScene::buildShape(const ResolvedShape& shape) {
  ++shapeBuildCount_;
  switch (shape.kind) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(toBullet(shape.halfExtents));
      // Bullet rounds a box's edges by its margin; without one the box is exact.
      box->setMargin(0);
      return box;
    }
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case ColliderShape::Capsule:
      return std::make_unique<btCapsuleShape>(shape.radius, shape.cylinderHeight);
  }
  return std::make_unique<btSphereShape>(shape.radius);
}

void OverlapScene::beginStep() { ++step_; }

void OverlapScene::place(const ColliderRole& role, uint32_t ordinal, const ResolvedCollider& geometry) {
  std::unique_ptr<Body>& slot = bodies_[BodyKey{role.id, ordinal}];
  if (!slot) {
    slot = std::make_unique<Body>();
    Body& body = *slot;
    body.role = role;
    body.shape = geometry.shape;
    body.bulletShape = buildShape(geometry.shape);
    body.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *body.object;
    object.setUserPointer(&body);
    // Bodies never move by themselves; static also keeps Bullet from
    // disabling very large ones.
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object.setActivationState(DISABLE_DEACTIVATION);
    object.setCollisionShape(body.bulletShape.get());
    object.setWorldTransform(toBullet(geometry));
    world_.addCollisionObject(&object);
    body.placedInStep = step_;
    return;
  }

  Body& body = *slot;
  btCollisionObject& object = *body.object;
  const bool shapeChanged = body.shape != geometry.shape;
  // The broadphase filters a pair only when it first appears, and cached
  // algorithms are tied to the shapes, so re-enter the world on either change.
  const bool reenter = shapeChanged || body.role != role;
  if (reenter) world_.removeCollisionObject(&object);
  if (shapeChanged) {
    std::unique_ptr<btCollisionShape> rebuilt = buildShape(geometry.shape);
    object.setCollisionShape(rebuilt.get());
    body.bulletShape = std::move(rebuilt);
    body.shape = geometry.shape;
  }
  body.role = role;
  object.setWorldTransform(toBullet(geometry));
  if (reenter) world_.addCollisionObject(&object);
  body.placedInStep = step_;
}

void OverlapScene::refilterAll() {
  for (auto& [key, body] : bodies_) {
    world_.removeCollisionObject(body->object.get());
    world_.addCollisionObject(body->object.get());
  }
}

std::vector<IdPair> OverlapScene::detect() {
  std::erase_if(bodies_, [&](auto& entry) {
    const Body& body = *entry.second;
    if (body.placedInStep == step_) return false;
    world_.removeCollisionObject(body.object.get());
    return true;
  });

  // Manifolds keep points from earlier steps; only this step's count.
  for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) dispatcher_.getManifoldByIndexInternal(i)->clearManifold();
  world_.performDiscreteCollisionDetection();

  std::vector<IdPair> touching;
  for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(i);
    bool touches = false;
    for (int p = 0; p < manifold.getNumContacts() && !touches; ++p) {
      touches = manifold.getContactPoint(p).getDistance() <= kTouchTolerance;
    }
    if (!touches) continue;
    const ColliderRole& a = bodyOf(manifold.getBody0()).role;
    const ColliderRole& b = bodyOf(manifold.getBody1()).role;
    if (!mayReportPair(a, b, *filter_.layers)) continue;
    touching.push_back(std::minmax(a.id, b.id));
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
  return touching;
}

}  // namespace engine
