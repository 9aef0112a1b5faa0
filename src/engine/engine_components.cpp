#include "engine/engine_components.h"

#include "host/collider.h"
#include "host/ui.h"

namespace engine {

void registerEngineComponents(host::ScriptRegistry& registry) {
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
  registry.add<host::Camera>("Camera", false);
  registry.add<host::Text>("Text", false).field("text", &host::Text::text);
}

}  // namespace engine
