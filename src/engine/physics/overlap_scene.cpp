#include "engine/physics/overlap_scene.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Longer casts lose all precision in single floats.
constexpr float kMaxCastDistance = 1e5f;

// Signed distance from a point in the shape's own frame to its surface.
float distanceTo(const ResolvedShape& shape, host::Vec3 p) {
  switch (shape.kind) {
    case ColliderShape::Box: {
      const host::Vec3 q = glm::abs(p) - shape.halfExtents;
      return glm::length(glm::max(q, host::Vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
    }
    case ColliderShape::Sphere:
      return glm::length(p) - shape.radius;
    case ColliderShape::Capsule: {
      const float half = shape.cylinderHeight * 0.5f;
      return glm::length(p - host::Vec3(0, std::clamp(p.y, -half, half), 0)) - shape.radius;
    }
  }
  return 0;
}

btTransform poseOf(const ResolvedCollider& geometry) {
  return btTransform(toBullet(geometry.rotation), toBullet(geometry.center));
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

void OverlapScene::beginTick() { ++tick_; }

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
    object.setWorldTransform(poseOf(geometry));
    world_.addCollisionObject(&object);
    body.placedInTick = tick_;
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
  object.setWorldTransform(poseOf(geometry));
  if (reenter) world_.addCollisionObject(&object);
  body.placedInTick = tick_;
}

void OverlapScene::refilterAll() {
  for (auto& [key, body] : bodies_) {
    world_.removeCollisionObject(body->object.get());
    world_.addCollisionObject(body->object.get());
  }
}

void OverlapScene::dropUnplaced() {
  std::erase_if(bodies_, [&](auto& entry) {
    const Body& body = *entry.second;
    if (body.placedInTick == tick_) return false;
    world_.removeCollisionObject(body.object.get());
    return true;
  });
}

void OverlapScene::updateBounds() { world_.updateAabbs(); }

std::vector<IdPair> OverlapScene::detect() {
  // Manifolds keep points from earlier ticks; only this tick's count.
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

bool OverlapScene::startsIn(const btCollisionObject& object, host::Vec3 origin, float radius) {
  const btVector3 local = object.getWorldTransform().invXform(toBullet(origin));
  return distanceTo(bodyOf(&object).shape, fromBullet(local)) <= radius;
}

// Keeps the nearest hit on a collider whose layer is in the mask.
struct OverlapScene::RayResult : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  host::Vec3 origin;
  btVector3 normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return ((mask >> bodyOf(&object).role.layer) & 1u) != 0 && !startsIn(object, origin, 0);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction && m_collisionObject) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapScene::SweepResult : btCollisionWorld::ConvexResultCallback {
  uint32_t mask;
  host::Vec3 origin;
  float radius;
  const btCollisionObject* object = nullptr;
  btVector3 point, normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return ((mask >> bodyOf(&o).role.layer) & 1u) != 0 && !startsIn(o, origin, radius);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction && object) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    object = r.m_hitCollisionObject;
    point = r.m_hitPointLocal;  // in world space for sweeps
    normal = normalInWorldSpace ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

bool OverlapScene::cast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, uint32_t layerMask,
                        CastHit& hit) const {
  if (layerMask == 0 || !(maxDistance > 0) || !(radius >= 0)) return false;
  const float length = std::min(maxDistance, kMaxCastDistance);
  const btVector3 from = toBullet(origin), to = toBullet(origin + direction * length);
  if (radius == 0) {
    RayResult result;
    result.mask = layerMask;
    result.origin = origin;
    world_.rayTest(from, to, result);
    if (!result.m_collisionObject) return false;
    const float d = result.m_closestHitFraction * length;
    hit = {bodyOf(result.m_collisionObject).role.id, origin + direction * d, fromBullet(result.normal.normalized()), d};
    return true;
  }
  SweepResult result;
  result.mask = layerMask;
  result.origin = origin;
  result.radius = radius;
  btSphereShape sphere(radius);
  const btQuaternion still(0, 0, 0, 1);
  world_.convexSweepTest(&sphere, btTransform(still, from), btTransform(still, to), result);
  if (!result.object) return false;
  hit = {bodyOf(result.object).role.id, fromBullet(result.point), fromBullet(result.normal.normalized()),
         result.m_closestHitFraction * length};
  return true;
}

}  // namespace engine
