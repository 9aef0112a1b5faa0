#include "engine/physics/body_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/bullet_math.h"
#include "engine/physics/layer_matrix.h"

namespace engine {
namespace {


bool near(host::Vec3 a, host::Vec3 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), host::Vec3(1e-5f))); }

bool samePart(const BodyPart& a, const BodyPart& b) {
  return a.colliderId == b.colliderId && a.shape == b.shape && near(a.position, b.position) &&
         std::abs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-6f;
}

std::unique_ptr<btCollisionShape> buildShape(const ResolvedShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Box:
      return std::make_unique<btBoxShape>(toBullet(shape.halfExtents));
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(shape.radius);
    case ColliderShape::Capsule:
      return std::make_unique<btCapsuleShape>(shape.radius, shape.cylinderHeight);
  }
  return std::make_unique<btSphereShape>(shape.radius);
}

}  // namespace

struct BodyWorld::Impl {
  struct Body {
    uint64_t id = 0;
    bool fixed = false, kinematic = false;
    float mass = 0;
    int32_t layer = 0;
    uint64_t seenInStep = 0;
    std::vector<BodyPart> parts;
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
  };

  // Pairs form only between layers that interact, never within one body, and
  // only where at least one side moves by itself.
  struct PairFilter : btOverlapFilterCallback {
    const LayerMatrix* layers;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const Body& a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const Body& b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      const bool eitherMoves = !(a.fixed || a.kinematic) || !(b.fixed || b.kinematic);
      return &a != &b && eitherMoves && !a.parts.empty() && !b.parts.empty() && layers->interact(a.layer, b.layer);
    }
  };

  static const Body& bodyOf(const btCollisionObject* o) { return *static_cast<const Body*>(o->getUserPointer()); }

  LayerMatrix layers;
  bool layersChanged = false;
  host::Vec3 gravity{0, -9.81f, 0};
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
  std::unordered_map<uint64_t, std::unique_ptr<Body>> bodies;
  uint64_t stepCount = 0;
  std::vector<BodyContact> contacts;  // the first `contactCount` are this step's; the rest keep their storage
  size_t contactCount = 0;

  Impl() {
    filter.layers = &layers;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, 0, 0));  // each body gets its own
  }
  ~Impl() {
    for (auto& [id, b] : bodies) world.removeRigidBody(b->body.get());
  }

  void rebuildShape(Body& b, const BodyPart* parts, uint32_t count) {
    b.parts.assign(parts, parts + count);
    b.partShapes.clear();
    if (count == 0) {  // never pairs (see PairFilter); a shape keeps its bounds finite
      b.shape = std::make_unique<btSphereShape>(0.01f);
      return;
    }
    if (b.fixed && count == 1) {
      b.shape = buildShape(parts[0].shape);
      return;
    }
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
      b.partShapes.push_back(buildShape(parts[i].shape));
      compound->addChildShape(btTransform(toBullet(parts[i].rotation), toBullet(parts[i].position)),
                              b.partShapes.back().get());
    }
    b.shape = std::move(compound);
  }

  void configure(Body& b, const BodyInput& in) {
    b.fixed = in.fixed;
    b.kinematic = in.kinematic;
    b.mass = in.mass;
    b.layer = in.layer;
    btRigidBody& body = *b.body;
    const bool moving = !in.fixed && !in.kinematic;
    const float mass = moving ? (std::isfinite(in.mass) && in.mass > 0 ? in.mass : 1.0f) : 0.0f;
    body.setMassProps(mass, btVector3(0, 0, 0));
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (in.fixed) flags |= btCollisionObject::CF_STATIC_OBJECT;
    else if (in.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setAngularFactor(0);  // bodies keep their rotation
    body.updateInertiaTensor();
  }

  void place(Body& b, const BodyInput& in, bool jump) {
    const btTransform pose(toBullet(in.rotation), toBullet(in.position));
    b.body->setWorldTransform(pose);
    if (jump) b.body->setInterpolationWorldTransform(pose);
  }

  void sync(const BodyInput& in, const std::vector<BodyPart>& parts) {
    const BodyPart* first = parts.data() + in.firstPart;
    std::unique_ptr<Body>& slot = bodies[in.id];
    const bool created = !slot;
    if (created) {
      slot = std::make_unique<Body>();
      slot->id = in.id;
      slot->fixed = in.fixed;
      rebuildShape(*slot, first, in.partCount);
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot->shape.get());
      info.m_friction = 0.5f;
      slot->body = std::make_unique<btRigidBody>(info);
      slot->body->setUserPointer(slot.get());
      slot->body->setActivationState(DISABLE_DEACTIVATION);
      slot->body->setFlags(slot->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      configure(*slot, in);
      place(*slot, in, true);
      world.addRigidBody(slot->body.get());
    }
    Body& b = *slot;
    b.seenInStep = stepCount;
    if (!created) {
      bool same = b.parts.size() == in.partCount;
      for (uint32_t i = 0; same && i < in.partCount; ++i) same = samePart(b.parts[i], first[i]);
      const bool reconfigure = b.fixed != in.fixed || b.kinematic != in.kinematic || b.mass != in.mass;
      const bool reenter = !same || reconfigure || b.layer != in.layer;
      if (reenter) world.removeRigidBody(b.body.get());
      if (!same) {
        rebuildShape(b, first, in.partCount);
        b.body->setCollisionShape(b.shape.get());
      }
      if (reconfigure || b.layer != in.layer) configure(b, in);
      // A kinematic body keeps its last pose as the start of the move, so that Bullet
      // gives it the velocity of that move.
      if (in.fixed || in.kinematic || in.teleport) place(b, in, !in.kinematic);
      if (reenter) world.addRigidBody(b.body.get());
    }
    if (!in.fixed) {
      b.body->setGravity(in.useGravity && !in.kinematic ? toBullet(gravity) : btVector3(0, 0, 0));
      if (!in.kinematic) b.body->setLinearVelocity(toBullet(in.velocity));
      b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  static uint64_t colliderOf(const Body& b, int index) {
    const int last = static_cast<int>(b.parts.size()) - 1;
    return b.parts[static_cast<size_t>(std::clamp(index, 0, last))].colliderId;
  }

  BodyContact& newContact(uint64_t a, uint64_t b) {
    if (contactCount == contacts.size()) contacts.emplace_back();
    BodyContact& c = contacts[contactCount++];
    c.a = a;
    c.b = b;
    c.points.clear();
    return c;
  }

  void collectContacts() {
    contactCount = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
      const Body& b0 = bodyOf(m.getBody0());
      const Body& b1 = bodyOf(m.getBody1());
      const auto manifoldStart = static_cast<std::ptrdiff_t>(contactCount);  // one manifold: one pair of bodies
      for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        if (pt.getDistance() >= kContactDistance) continue;
        uint64_t a = colliderOf(b0, pt.m_index0), b = colliderOf(b1, pt.m_index1);
        host::Vec3 normal = fromBullet(pt.m_normalWorldOnB);  // from body1 toward body0
        if (a > b) {
          std::swap(a, b);
          normal = -normal;
        }
        const host::Vec3 point = (fromBullet(pt.getPositionWorldOnA()) + fromBullet(pt.getPositionWorldOnB())) * 0.5f;
        const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(contactCount);
        auto it = std::find_if(contacts.begin() + manifoldStart, end, [&](const BodyContact& c) { return c.a == a && c.b == b; });
        BodyContact& contact = it != end ? *it : newContact(a, b);
        contact.points.push_back({point, normal});
      }
    }
    const auto byIds = [](const BodyContact& l, const BodyContact& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(contactCount);
    if (!std::is_sorted(contacts.begin(), end, byIds)) std::sort(contacts.begin(), end, byIds);
  }
};

BodyWorld::BodyWorld() : impl_(std::make_unique<Impl>()) {}
BodyWorld::~BodyWorld() = default;

void BodyWorld::setGravity(host::Vec3 gravity) { impl_->gravity = gravity; }

void BodyWorld::setLayersInteract(int32_t layerA, int32_t layerB, bool interact) {
  if (impl_->layers.set(layerA, layerB, interact)) impl_->layersChanged = true;
}

void BodyWorld::step(std::vector<BodyInput>& inputs, const std::vector<BodyPart>& parts, float seconds) {
  Impl& m = *impl_;
  ++m.stepCount;
  for (const BodyInput& in : inputs) m.sync(in, parts);
  std::erase_if(m.bodies, [&](auto& entry) {
    if (entry.second->seenInStep == m.stepCount) return false;
    m.world.removeRigidBody(entry.second->body.get());
    return true;
  });
  if (m.layersChanged) {
    for (auto& [id, b] : m.bodies) {
      m.world.removeRigidBody(b->body.get());
      m.world.addRigidBody(b->body.get());
    }
    m.layersChanged = false;
  }
  m.world.stepSimulation(seconds, 0, seconds);
  for (BodyInput& in : inputs) {
    if (in.fixed || in.kinematic) continue;
    const btRigidBody& body = *m.bodies.at(in.id)->body;
    in.position = fromBullet(body.getWorldTransform().getOrigin());
    in.velocity = fromBullet(body.getLinearVelocity());
  }
  m.collectContacts();
}

std::span<const BodyContact> BodyWorld::contacts() const {
  return std::span<const BodyContact>(impl_->contacts.data(), impl_->contactCount);
}

}  // namespace engine
