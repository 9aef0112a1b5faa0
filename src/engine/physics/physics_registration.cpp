#include "engine/physics/physics_registration.h"

#include "engine/core/engine_access.h"
#include "engine/physics/trigger_events.h"
#include "host/collider.h"
#include "host/physics.h"

namespace engine {

void registerPhysicsComponents(host::ScriptRegistry& registry) {
  registry.add<host::BoxCollider>("BoxCollider", false)
      .field("center", &host::BoxCollider::center)
      .field("size", &host::BoxCollider::size)
      .field("isTrigger", &host::BoxCollider::isTrigger);
  registry.add<host::SphereCollider>("SphereCollider", false)
      .field("center", &host::SphereCollider::center)
      .field("radius", &host::SphereCollider::radius)
      .field("isTrigger", &host::SphereCollider::isTrigger);
  registry.add<host::CapsuleCollider>("CapsuleCollider", false)
      .field("center", &host::CapsuleCollider::center)
      .field("radius", &host::CapsuleCollider::radius)
      .field("height", &host::CapsuleCollider::height)
      .field("isTrigger", &host::CapsuleCollider::isTrigger);
  registry.add<EngineTriggerEvents>("TriggerEvents", false)
      .field("tag", &host::TriggerEvents::tag)
      .binding("onEnter", &host::TriggerEvents::onEnter, std::nullopt)
      .binding("onExit", &host::TriggerEvents::onExit, std::nullopt);
  registry.add<host::RigidBody>("RigidBody", false)
      .field("mass", &host::RigidBody::mass)
      .field("useGravity", &host::RigidBody::useGravity)
      .field("isKinematic", &host::RigidBody::isKinematic)
      .field("velocity", host::RigidBody::velocityMember(EngineAccess::key()));
}

}  // namespace engine
