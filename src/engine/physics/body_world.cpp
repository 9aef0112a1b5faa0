#include "engine/physics/body_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/physics/bullet_math.h"
#include "engine/physics/layer_matrix.h"

namespace engine {
namespace {


bool near(host::Vec3 a, host::Vec3 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), host::Vec3(1e-5f))); }

bool samePart(const BodyPart& a, const BodyPart& b) {
  return a.colliderId == b.colliderId && a.shape == b.shape && near(a.position, b.position) &&
         std::abs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-6f;
}

std::unique_ptr<btConvexShape> buildShape(const ResolvedShape& shape) {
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

// Where a part sits in its body.
btTransform partPose(const BodyPart& part) { return btTransform(toBullet(part.rotation), toBullet(part.position)); }

// For distances only: Bullet rounds a box's edges by its margin; without one the box is exact.
std::unique_ptr<btConvexShape> buildExactShape(const ResolvedShape& shape) {
  std::unique_ptr<btConvexShape> built = buildShape(shape);
  if (shape.kind == ColliderShape::Box) built->setMargin(0);
  return built;
}

}  // namespace

struct BodyWorld::Impl {
  struct Body {
    uint64_t id = 0;
    bool fixed = false, kinematic = false, walker = false;
    bool moves() const { return !fixed && !kinematic; }
    float mass = 0;
    int32_t layer = 0;
    uint64_t seenInTick = 0;
    std::vector<BodyPart> parts;
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;
    std::vector<std::unique_ptr<btConvexShape>> exactShapes;  // one per part
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    btTransform detectedAt;  // the pose Bullet's collision detection saw in the last tick
  };

  // Pairs form only between layers that interact, never within one body, and
  // only where at least one side moves by itself.
  struct PairFilter : btOverlapFilterCallback {
    const LayerMatrix* layers;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const Body& a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
      const Body& b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
      const bool eitherMoves = a.moves() || b.moves();
      // A walker and a moving body meet in resolveWalkers instead.
      const bool walkerMeetsMover = (a.walker && b.moves()) || (b.walker && a.moves());
      return &a != &b && eitherMoves && !walkerMeetsMover && !a.parts.empty() && !b.parts.empty() &&
             layers->interact(a.layer, b.layer);
    }
  };

  static const Body& bodyOf(const btCollisionObject* o) { return *static_cast<const Body*>(o->getUserPointer()); }

  // Bullet's dispatcher, which also notes each pair it has dispatched.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* configuration, Impl& impl) : btCollisionDispatcher(configuration), impl(impl) {
      setNearCallback(&dispatchPair);
    }
    static void dispatchPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
      defaultNearCallback(pair, dispatcher, info);
      static_cast<Dispatcher&>(dispatcher).impl.notePair(pair);
    }
    Impl& impl;
  };

  LayerMatrix layers;
  bool layersChanged = false;
  host::Vec3 gravity{0, -9.81f, 0};
  btDefaultCollisionConfiguration configuration{collisionPools()};
  Dispatcher dispatcher{&configuration, *this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
  std::unordered_map<uint64_t, std::unique_ptr<Body>> bodies;
  uint64_t tickCount = 0;
  std::vector<BodyContact> contacts;  // the first `contactCount` are this tick's; the rest keep their storage
  size_t contactCount = 0;
  std::vector<std::pair<const Body*, const Body*>> nearPairs;  // of this tick, to measure
  // Moving bodies whose objects were moved directly since the last tick, with where they were moved from.
  std::vector<std::pair<Body*, btVector3>> moved;
  btManifoldArray pairManifolds;
  btVoronoiSimplexSolver simplexSolver;
  btGjkEpaPenetrationDepthSolver penetrationSolver;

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
    b.exactShapes.clear();
    for (uint32_t i = 0; i < count; ++i) b.exactShapes.push_back(buildExactShape(parts[i].shape));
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
      compound->addChildShape(partPose(parts[i]), b.partShapes.back().get());
    }
    b.shape = std::move(compound);
  }

  void configure(Body& b, const BodyInput& in) {
    b.walker = in.walker;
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
      info.m_friction = in.friction;
      slot->body = std::make_unique<btRigidBody>(info);
      slot->body->setUserPointer(slot.get());
      slot->body->setActivationState(DISABLE_DEACTIVATION);
      slot->body->setFlags(slot->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      configure(*slot, in);
      place(*slot, in, true);
      world.addRigidBody(slot->body.get());
    }
    Body& b = *slot;
    b.seenInTick = tickCount;
    if (!created) {
      bool same = b.parts.size() == in.partCount;
      for (uint32_t i = 0; same && i < in.partCount; ++i) same = samePart(b.parts[i], first[i]);
      const bool reconfigure = b.fixed != in.fixed || b.kinematic != in.kinematic || b.mass != in.mass;
      const bool reenter = !same || reconfigure || b.layer != in.layer || b.walker != in.walker;
      if (reenter) world.removeRigidBody(b.body.get());
      if (!same) {
        rebuildShape(b, first, in.partCount);
        b.body->setCollisionShape(b.shape.get());
      }
      if (reconfigure || b.layer != in.layer || b.walker != in.walker) configure(b, in);
      // A kinematic body keeps its last pose as the start of the move, so that Bullet
      // gives it the velocity of that move.
      const btTransform left = b.body->getWorldTransform();
      if (in.fixed || in.kinematic || in.teleport) place(b, in, !in.kinematic);
      if (reenter) world.addRigidBody(b.body.get());
      if (in.teleport && !in.fixed && !in.kinematic && !b.parts.empty())
        moved.push_back({&b, in.sweep ? left.getOrigin() : b.body->getWorldTransform().getOrigin()});
    }
    if (b.body->getFriction() != in.friction) b.body->setFriction(in.friction);
    if (!in.fixed) {
      b.body->setGravity(in.useGravity && !in.kinematic ? toBullet(gravity) : btVector3(0, 0, 0));
      if (!in.kinematic) b.body->setLinearVelocity(toBullet(in.velocity));
      b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.detectedAt = b.body->getWorldTransform();
    b.body->setUserIndex(static_cast<int>(b.parts.size()));  // lets notePair skip reaching the Body
  }

  // The deepest overlap of a body with others it may touch (fixed and
  // kinematic ones, or moving ones), as the move that ends it.
  struct Overlap : btCollisionWorld::ContactResultCallback {
    Overlap(const Body& self, const LayerMatrix& layers, bool movers) : self(self), layers(layers), movers(movers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Body& other = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return &other != &self && other.moves() == movers && !other.parts.empty() && layers.interact(self.layer, other.layer);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      const btScalar depth = -point.getDistance();
      if (depth <= deepest) return 0;
      deepest = depth;
      // The normal points from the second object toward the first.
      out = point.m_normalWorldOnB * (a->getCollisionObject() == self.body.get() ? depth : -depth);
      return 0;
    }
    const Body& self;
    const LayerMatrix& layers;
    bool movers;
    btScalar deepest = kOverlapSlop;
    btVector3 out{0, 0, 0};
  };
  static constexpr btScalar kOverlapSlop = 0.005f;  // a resting contact's own depth

  // A direct move does not carry a body into a wall: before the step, each
  // moved body leaves the fixed and kinematic colliders it overlaps.
  void resolveMoves() {
    if (moved.empty()) return;
    world.updateAabbs();
    for (auto& [b, from] : moved) {
      if (overlaps(*b)) stopOnTheWay(*b, from);
      leave(*b, false);
      b->detectedAt = b->body->getWorldTransform();
    }
    moved.clear();
  }

  bool overlaps(const Body& b) {
    Overlap overlap(b, layers, false);
    world.contactTest(b.body.get(), overlap);
    return !overlap.out.isZero();
  }

  // The first fixed or kinematic collider on the way from `from` to where `b`
  // is now stops it there; the rest of the move goes on along its surface.
  void stopOnTheWay(Body& b, btVector3 from) {
    btTransform pose = b.body->getWorldTransform();
    btVector3 to = pose.getOrigin();
    for (int pass = 0; pass < 2; ++pass) {
      const btVector3 move = to - from;
      if (move.length2() < SIMD_EPSILON) break;
      btScalar fraction = 1;
      btVector3 normal(0, 0, 0);
      for (size_t i = 0; i < b.parts.size(); ++i) {
        Sweep sweep(b, layers, move);
        const btTransform part = partPose(b.parts[i]);
        btTransform start = pose * part, end = pose * part;
        start.setOrigin((btTransform(pose.getBasis(), from) * part).getOrigin());
        world.convexSweepTest(b.exactShapes[i].get(), start, end, sweep);
        if (sweep.hasHit() && sweep.m_closestHitFraction < fraction) {
          fraction = sweep.m_closestHitFraction;
          normal = sweep.m_hitNormalWorld;
        }
      }
      const btScalar back = 0.5f * kContactDistance / move.length();  // still in contact
      const btVector3 stop = from + move * std::max<btScalar>(0, fraction - back);
      pose.setOrigin(stop);
      if (fraction >= 1) break;
      const btVector3 rest = move * (1 - fraction);
      from = stop;
      to = stop + rest - normal * rest.dot(normal);
    }
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(b.body.get());
  }

  // The first fixed or kinematic collider a swept part of `self` meets
  // head-on: a surface it only slides along (the floor) does not stop it.
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const Body& self, const LayerMatrix& layers, const btVector3& move)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), move), self(self), layers(layers), move(move) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Body& other = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return &other != &self && !other.moves() && !other.parts.empty() && layers.interact(self.layer, other.layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
      const btVector3 normal = normalInWorldSpace ? hit.m_hitNormalLocal
                                                  : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
      if (normal.dot(move) > -1e-4f * move.length()) return 1;
      return ClosestConvexResultCallback::addSingleResult(hit, normalInWorldSpace);
    }
    const Body& self;
    const LayerMatrix& layers;
    btVector3 move;
  };

  // After the step each walker leaves the moving bodies it walked into, and
  // loses the part of its velocity that went into them; they feel nothing.
  void resolveWalkers() {
    bool updated = false;
    for (auto& [id, b] : bodies) {
      if (!b->walker || !b->moves() || b->parts.empty()) continue;
      if (!std::exchange(updated, true)) world.updateAabbs();
      leave(*b, true);
    }
  }

  // Takes `b` out of what it overlaps, deepest first, by the shortest way.
  void leave(Body& b, bool movers) {
    for (int pass = 0; pass < 4; ++pass) {
      Overlap overlap(b, layers, movers);
      world.contactTest(b.body.get(), overlap);
      if (overlap.out.isZero()) return;
      btTransform pose = b.body->getWorldTransform();
      pose.setOrigin(pose.getOrigin() + overlap.out);
      b.body->setWorldTransform(pose);
      b.body->setInterpolationWorldTransform(pose);
      world.updateSingleAabb(b.body.get());
      const btVector3 n = overlap.out.normalized();
      const btVector3 v = b.body->getLinearVelocity();
      if (v.dot(n) < 0) b.body->setLinearVelocity(v - n * v.dot(n));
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

  static std::pair<uint64_t, uint64_t> orderedPair(uint64_t a, uint64_t b) { return a < b ? std::pair{a, b} : std::pair{b, a}; }

  // `normal` from collider b toward collider a.
  static void addPoint(BodyContact& c, uint64_t a, host::Vec3 point, host::Vec3 normal) {
    c.points.push_back({point, c.a == a ? normal : -normal});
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
        const uint64_t a = colliderOf(b0, pt.m_index0);
        const auto [low, high] = orderedPair(a, colliderOf(b1, pt.m_index1));
        const host::Vec3 point = (fromBullet(pt.getPositionWorldOnA()) + fromBullet(pt.getPositionWorldOnB())) * 0.5f;
        const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(contactCount);
        auto it = std::find_if(contacts.begin() + manifoldStart, end, [&](const BodyContact& c) { return c.a == low && c.b == high; });
        addPoint(it != end ? *it : newContact(low, high), a, point, fromBullet(pt.m_normalWorldOnB));  // from body1 toward body0
      }
    }
    sortContacts();
    addGapContacts();
  }

  void sortContacts() {
    const auto byIds = [](const BodyContact& l, const BodyContact& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(contactCount);
    if (!std::is_sorted(contacts.begin(), end, byIds)) std::sort(contacts.begin(), end, byIds);
  }

  // Bullet's manifolds miss surfaces that are near but apart: a compound tests
  // its children's exact bounds, and the box-box and sphere-sphere routines
  // report only overlaps. So every pair of bodies that the broadphase pairs
  // (its bounds are padded) is noted here while its objects are at hand, unless
  // it is one collider against one and its manifold already reports them.
  void notePair(btBroadphasePair& pair) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (pair.m_algorithm && o0->getUserIndex() == 1 && o1->getUserIndex() == 1) {
      pairManifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(pairManifolds);
      for (int i = 0; i < pairManifolds.size(); ++i)
        for (int p = 0; p < pairManifolds[i]->getNumContacts(); ++p)
          if (pairManifolds[i]->getContactPoint(p).getDistance() < kContactDistance) return;
    }
    nearPairs.emplace_back(&bodyOf(o0), &bodyOf(o1));
  }

  // Measures each pair of colliders of the noted pairs that no manifold
  // reported, at the poses the tick's collision detection saw.
  void addGapContacts() {
    const size_t reported = contactCount;
    const auto isReported = [&](std::pair<uint64_t, uint64_t> ids) {
      const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(reported);
      const auto it = std::lower_bound(contacts.begin(), end, ids, [](const BodyContact& c, std::pair<uint64_t, uint64_t> key) {
        return std::pair{c.a, c.b} < key;
      });
      return it != end && it->a == ids.first && it->b == ids.second;
    };
    for (const auto& [b0, b1] : nearPairs) {
      for (size_t p0 = 0; p0 < b0->parts.size(); ++p0) {
        for (size_t p1 = 0; p1 < b1->parts.size(); ++p1) {
          const uint64_t a = b0->parts[p0].colliderId;
          const std::pair<uint64_t, uint64_t> ids = orderedPair(a, b1->parts[p1].colliderId);
          if (isReported(ids)) continue;
          const btPointCollector closest = measure(*b0, p0, *b1, p1);
          if (!closest.m_hasResult || !(closest.m_distance < kContactDistance)) continue;
          // The point on part 1 plus half the way to part 0.
          const btVector3 point = closest.m_pointInWorld + closest.m_normalOnBInWorld * (closest.m_distance * 0.5f);
          addPoint(newContact(ids.first, ids.second), a, fromBullet(point), fromBullet(closest.m_normalOnBInWorld));
        }
      }
    }
    if (contactCount > reported) sortContacts();
  }

  // The closest points of part `p0` of `b0` and part `p1` of `b1`, the normal from the latter toward the former.
  btPointCollector measure(const Body& b0, size_t p0, const Body& b1, size_t p1) {
    const btConvexShape& shape0 = *b0.exactShapes[p0];
    const btConvexShape& shape1 = *b1.exactShapes[p1];
    btGjkPairDetector detector(&shape0, &shape1, &simplexSolver, &penetrationSolver);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = b0.detectedAt * partPose(b0.parts[p0]);
    input.m_transformB = b1.detectedAt * partPose(b1.parts[p1]);
    const float reach = shape0.getMargin() + shape1.getMargin() + kContactDistance;
    input.m_maximumDistanceSquared = reach * reach;
    btPointCollector closest;
    detector.getClosestPoints(input, closest, nullptr);
    return closest;
  }
};

BodyWorld::BodyWorld() : impl_(std::make_unique<Impl>()) {}
BodyWorld::~BodyWorld() = default;

void BodyWorld::setGravity(host::Vec3 gravity) { impl_->gravity = gravity; }

void BodyWorld::setLayersInteract(int32_t layerA, int32_t layerB, bool interact) {
  if (impl_->layers.set(layerA, layerB, interact)) impl_->layersChanged = true;
}

void BodyWorld::tick(std::vector<BodyInput>& inputs, const std::vector<BodyPart>& parts, float seconds) {
  Impl& m = *impl_;
  ++m.tickCount;
  for (const BodyInput& in : inputs) m.sync(in, parts);
  std::erase_if(m.bodies, [&](auto& entry) {
    if (entry.second->seenInTick == m.tickCount) return false;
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
  m.nearPairs.clear();
  m.resolveMoves();
  m.world.stepSimulation(seconds, 0, seconds);
  m.resolveWalkers();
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
