#include "engine/physics/physics_server.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine_access.h"
#include "engine/core/scene_tree.h"
#include "engine/core/script_call.h"
#include "engine/physics/layer_matrix.h"
#include "host/character.h"
#include "host/collider.h"

namespace engine {

namespace {

bool isFinite(host::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The object and every ancestor still stand (no destruction is pending).
bool standing(const EngineObject& o) {
  for (const EngineObject* p = &o; p; p = p->parentObject())
    if (p->destroyRequested) return false;
  return true;
}

std::optional<ColliderShape> shapeOf(const host::Collider& c) {
  if (dynamic_cast<const host::BoxCollider*>(&c)) return ColliderShape::Box;
  if (dynamic_cast<const host::SphereCollider*>(&c)) return ColliderShape::Sphere;
  if (dynamic_cast<const host::CapsuleCollider*>(&c)) return ColliderShape::Capsule;
  return std::nullopt;
}

std::optional<ColliderState> stateOf(const ComponentRecord& r, std::optional<ColliderShape> shape) {
  const host::Collider* c = r.collider;
  const auto& o = static_cast<const EngineObject&>(c->object());
  if (!shape || !o.activeInHierarchy() || !c->enabled()) return std::nullopt;
  ColliderState s{};
  s.id = r.id;
  s.position = o.position();
  s.rotation = o.rotation();
  s.scale = o.lossyScale();
  s.center = c->center;
  s.isTrigger = c->isTrigger;
  s.layer = o.layer();
  s.shape = *shape;
  switch (*shape) {
    case ColliderShape::Box:
      s.size = static_cast<const host::BoxCollider*>(c)->size;
      break;
    case ColliderShape::Sphere:
      s.radius = static_cast<const host::SphereCollider*>(c)->radius;
      break;
    case ColliderShape::Capsule: {
      const auto* capsule = static_cast<const host::CapsuleCollider*>(c);
      s.radius = capsule->radius;
      s.height = capsule->height;
      break;
    }
  }
  return s;
}

}  // namespace

PhysicsServer::PhysicsServer(const ProjectDesc& project, const SceneTree& scene, const Clock& clock, GameLog& log,
                             std::function<void(const host::DebugRay&)> debugRay)
    : scene_(scene), clock_(clock), log_(log), debugRay_(std::move(debugRay)), gravity_(project.gravity) {
  bodies_.setGravity(project.gravity);
  for (auto [a, b] : project.ignoredLayerPairs) {
    queries_.setLayersInteract(a, b, false);
    bodies_.setLayersInteract(a, b, false);
  }
}

void PhysicsServer::syncOrder() {
  if (!orderStale_) return;
  colliderOrder_.clear();
  bodyOrder_.clear();
  for (EngineObject* root : scene_.roots())
    visitTree(*root, [&](EngineObject& o) {
      for (ComponentRecord* r : o.records()) {
        if (r->collider) colliderOrder_.push_back({r, shapeOf(*r->collider)});
        if (r->body) bodyOrder_.push_back({r, o.component<host::CharacterMotor>().get()});
      }
    });
  orderStale_ = false;
}

void PhysicsServer::tick() {
  syncOrder();  // nothing is freed during the tick
  ++ticks_;
  tickBodies();
  placeColliders();
  // Without a trigger no pair can start, and only pairs already there can end.
  std::vector<TriggerEvent> events;
  if (anyTrigger_ || queries_.anyOverlapping()) {
    events = queries_.tick(colliderStates_);
    placementStale_ = false;
  } else {
    placementStale_ = true;  // casts place the colliders when they look
  }
  deliverTriggerEvents(events);
  deliverCollisionEvents();
}

// Bodies in scene order, each with its own solid colliders and those of
// children without a body of their own; then solid colliders under no body.
void PhysicsServer::tickBodies() {
  bodyInputs_.clear();
  bodyRecords_.clear();
  bodyParts_.clear();
  for (const auto& [r, motor] : bodyOrder_) {
    const host::RigidBody& body = *r->body;
    auto& o = static_cast<EngineObject&>(body.object());
    if (!o.activeInHierarchy() || !body.enabled() || o.bodyTick == ticks_) continue;
    BodyInput in;
    in.id = r->id;
    in.position = o.position();
    in.rotation = o.rotation();
    in.velocity = body.velocity();
    in.mass = body.mass;
    in.useGravity = body.useGravity;
    in.kinematic = body.isKinematic;
    // A walking character slides along walls and floors, and is stopped by the
    // crates it walks into rather than shoving them; its motor steers it.
    if (motor && motor->enabled()) {
      in.friction = 0;
      in.walker = true;
    }
    in.layer = o.layer();
    const PhysicsRecord& seen = *r->physics;
    in.teleport = seen.tickSeen + 1 != ticks_ || seen.leftAt != in.position || seen.leftTurned != in.rotation;
    in.sweep = in.teleport && seen.tickSeen + 1 == ticks_;
    o.bodyTick = ticks_;
    o.bodyIndex = static_cast<uint32_t>(bodyInputs_.size());
    bodyInputs_.push_back(in);
    bodyRecords_.push_back(r);
  }

  std::vector<std::pair<size_t, BodyPart>>& owned = ownedParts_;
  std::vector<BodyInput>& fixed = fixedInputs_;
  std::vector<BodyPart>& fixedParts = fixedParts_;
  owned.clear();
  fixed.clear();
  fixedParts.clear();
  for (const auto& [r, shape] : colliderOrder_) {
    if (r->collider->isTrigger) continue;
    const std::optional<ColliderState> state = stateOf(*r, shape);
    const std::optional<ResolvedCollider> geometry = state ? resolveCollider(*state) : std::nullopt;
    if (!geometry || !LayerMatrix::isValid(state->layer)) continue;
    auto& o = static_cast<EngineObject&>(r->collider->object());
    EngineObject* owner = &o;
    while (owner && owner->bodyTick != ticks_) owner = owner->parentObject();
    r->physics->tickSeen = ticks_;
    if (owner) {
      const size_t index = owner->bodyIndex;
      const BodyInput& body = bodyInputs_[index];
      const host::Quat inverse = glm::inverse(body.rotation);
      owned.emplace_back(index, BodyPart{r->id, geometry->shape, inverse * (geometry->center - body.position),
                                         glm::normalize(inverse * geometry->rotation)});
      r->physics->contactOwner = owner;
    } else {
      BodyInput in;
      in.id = r->id;
      in.position = geometry->center;
      in.rotation = geometry->rotation;
      in.fixed = true;
      in.layer = state->layer;
      in.firstPart = static_cast<uint32_t>(fixedParts.size());  // into the fixed parts, offset below
      in.partCount = 1;
      fixed.push_back(in);
      fixedParts.push_back(BodyPart{r->id, geometry->shape, host::Vec3(0), host::Quat(1, 0, 0, 0)});
      r->physics->contactOwner = &o;
    }
  }
  // Usually in order already: a body's colliders come after it in scene order.
  const auto byBody = [](const auto& l, const auto& r) { return l.first < r.first; };
  if (!std::is_sorted(owned.begin(), owned.end(), byBody)) std::stable_sort(owned.begin(), owned.end(), byBody);
  for (const auto& [index, part] : owned) {
    BodyInput& body = bodyInputs_[index];
    if (body.partCount == 0) body.firstPart = static_cast<uint32_t>(bodyParts_.size());
    ++body.partCount;
    bodyParts_.push_back(part);
  }
  const uint32_t fixedStart = static_cast<uint32_t>(bodyParts_.size());
  bodyParts_.insert(bodyParts_.end(), fixedParts.begin(), fixedParts.end());
  for (BodyInput& in : fixed) {
    in.firstPart += fixedStart;
    bodyInputs_.push_back(in);
  }

  bodies_.tick(bodyInputs_, bodyParts_, clock_.fixedDelta());

  for (size_t i = 0; i < bodyRecords_.size(); ++i) {
    const BodyInput& in = bodyInputs_[i];
    host::RigidBody& body = *bodyRecords_[i]->body;
    auto& o = static_cast<EngineObject&>(body.object());
    if (!in.kinematic) {
      if (isFinite(in.position) && isFinite(in.velocity)) {
        o.setPosition(in.position);
        body.assignVelocity(EngineAccess::key(), in.velocity);
      }
    }
    bodyRecords_[i]->physics->tickSeen = ticks_;
    bodyRecords_[i]->physics->leftAt = o.position();
    bodyRecords_[i]->physics->leftTurned = o.rotation();
  }
}

// Every enabled collider of an active object, in scene order, where it is now.
void PhysicsServer::placeColliders() {
  colliderStates_.clear();
  ++placements_;
  anyTrigger_ = false;
  for (const auto& [r, shape] : colliderOrder_) {
    if (const std::optional<ColliderState> s = stateOf(*r, shape)) {
      anyTrigger_ = anyTrigger_ || s->isTrigger;
      colliderStates_.push_back(*s);
      r->physics->placement = placements_;
    }
  }
}

// A collider taken in by the last placement.
ComponentRecord* PhysicsServer::colliderById(uint64_t id) const {
  auto it = collidersById_.find(id);
  return it != collidersById_.end() && it->second->physics->placement == placements_ ? it->second : nullptr;
}

void PhysicsServer::deliverTriggerEvents(const std::vector<TriggerEvent>& events) {
  for (const TriggerEvent& ev : events) {
    ComponentRecord* a = colliderById(ev.a);
    ComponentRecord* b = colliderById(ev.b);
    // A cast in an earlier callback places the colliders again, without those switched off since.
    if (!a || !b || &a->component->object() == &b->component->object()) continue;
    const bool enter = ev.kind == TriggerEvent::Kind::Enter;
    const char* moment = enter ? "onTriggerEnter" : "onTriggerExit";
    // Each side hears about the other side's collider.
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
      host::Ref<host::Component> otherRef(other->component.get());
      if (!otherRef) continue;
      auto& object = static_cast<EngineObject&>(self->component->object());
      std::vector<ComponentRecord*> scripts;
      for (ComponentRecord* r : object.records())
        if (r->script && r->live) scripts.push_back(r);
      for (ComponentRecord* r : scripts) {
        if (!otherRef || !standing(object) || !standing(static_cast<EngineObject&>(otherRef->object()))) break;
        auto& collider = static_cast<host::Collider&>(*otherRef);
        callScript(log_, *r, moment, [&](host::SceneScript& s) { enter ? s.onTriggerEnter(collider) : s.onTriggerExit(collider); });
      }
    }
  }
}

// Exits first, then for every pair in contact an enter (when new) and a stay.
void PhysicsServer::deliverCollisionEvents() {
  const std::span<const BodyContact> contacts = bodies_.contacts();
  std::vector<std::pair<uint64_t, uint64_t>> now;
  now.reserve(contacts.size());
  for (const BodyContact& c : contacts) now.emplace_back(c.a, c.b);

  enum class Moment { Enter, Stay, Exit };
  const auto deliver = [&](ComponentRecord& self, ComponentRecord& other, const BodyContact* contact, float sign,
                           Moment moment) {
    EngineObject& object = *self.physics->contactOwner;
    std::vector<ComponentRecord*>& scripts = eventScripts_;
    scripts.clear();
    for (ComponentRecord* r : object.records())
      if (r->script && r->live) scripts.push_back(r);
    if (scripts.empty()) return;
    host::Ref<host::SceneObject> objectRef(&object);
    host::Ref<host::Component> otherRef(other.component.get());
    host::Collision& collision = collision_;
    collision.collider = host::Ref<host::Collider>(other.collider);
    collision.contacts.clear();
    if (contact)
      for (const BodyContactPoint& p : contact->points) collision.contacts.push_back({p.point, p.normal * sign});
    for (ComponentRecord* r : scripts) {
      if (!objectRef || !otherRef || !standing(object) || !standing(static_cast<EngineObject&>(otherRef->object())))
        return;
      switch (moment) {
        case Moment::Enter: callScript(log_, *r, "onCollisionEnter", [&](host::SceneScript& s) { s.onCollisionEnter(collision); }); break;
        case Moment::Stay: callScript(log_, *r, "onCollisionStay", [&](host::SceneScript& s) { s.onCollisionStay(collision); }); break;
        case Moment::Exit: callScript(log_, *r, "onCollisionExit", [&](host::SceneScript& s) { s.onCollisionExit(collision); }); break;
      }
    }
  };
  const auto both = [&](uint64_t a, uint64_t b, const BodyContact* contact, Moment moment) {
    ComponentRecord* ra = colliderById(a);
    ComponentRecord* rb = colliderById(b);
    // Only colliders that took part in this tick as solid ones have an owner now.
    if (!ra || !rb || ra->physics->tickSeen != ticks_ || rb->physics->tickSeen != ticks_) return;
    if (ra->physics->contactOwner == rb->physics->contactOwner) return;
    deliver(*ra, *rb, contact, 1.0f, moment);
    deliver(*rb, *ra, contact, -1.0f, moment);
  };

  std::vector<std::pair<uint64_t, uint64_t>> ended;
  std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(ended));
  const std::vector<std::pair<uint64_t, uint64_t>> before = std::exchange(touching_, now);
  for (auto [a, b] : ended) both(a, b, nullptr, Moment::Exit);
  for (const BodyContact& c : contacts) {
    if (!std::binary_search(before.begin(), before.end(), std::pair{c.a, c.b})) both(c.a, c.b, &c, Moment::Enter);
    both(c.a, c.b, &c, Moment::Stay);
  }
}

bool PhysicsServer::cast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, int32_t layerMask,
                 host::RaycastHit& hit) {
  const float length = glm::length(direction);
  if (!isFinite(origin) || !(length > 0) || !std::isfinite(length)) return false;
  if (placementStale_) {
    syncOrder();
    placeColliders();
    queries_.place(colliderStates_);
    placementStale_ = false;
  }
  CastHit found;
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  const bool any = radius > 0 ? queries_.sphereCast(origin, radius, direction / length, maxDistance, mask, found)
                              : queries_.raycast(origin, direction / length, maxDistance, mask, found);
  if (!any) return false;
  ComponentRecord* record = colliderById(found.id);
  if (!record) return false;
  hit.collider = host::Ref<host::Collider>(record->collider);
  hit.point = found.point;
  hit.normal = found.normal;
  hit.distance = found.distance;
  return true;
}

bool PhysicsServer::raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance, int32_t layerMask,
                                    host::RaycastHit& hit) {
  return cast(origin, 0, direction, maxDistance, layerMask, hit);
}

bool PhysicsServer::sphereCast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance,
                                       int32_t layerMask, host::RaycastHit& hit) {
  if (!(radius > 0)) return cast(origin, 0, direction, maxDistance, layerMask, hit);
  return cast(origin, radius, direction, maxDistance, layerMask, hit);
}

bool PhysicsServer::lineCast(host::Vec3 from, host::Vec3 to, int32_t layerMask, host::RaycastHit& hit) {
  return cast(from, 0, to - from, glm::length(to - from), layerMask, hit);
}

void PhysicsServer::setVelocity(host::RigidBody& body, host::Vec3 velocity) {
  if (!isFinite(velocity)) {
    log_.error(fmt::format("Velocity ({}, {}, {}) of \"{}\" is not a number; the body keeps its velocity",
                                   velocity.x, velocity.y, velocity.z,
                                   pathOf(static_cast<const EngineObject&>(body.object()))));
    return;
  }
  body.assignVelocity(EngineAccess::key(), velocity);
}

void PhysicsServer::drawRay(host::Vec3 origin, host::Vec3 direction, host::Vec4 color) {
  debugRays_.push_back({origin, direction, color});
  if (debugRay_) debugRay_(debugRays_.back());
}

}  // namespace engine
