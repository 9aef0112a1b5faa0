#pragma once
// The one place that makes the key the engine-only setters of host classes
// take (Component::attach, Referable::bindSlot, RigidBody::assignVelocity...).
#include "host/engine_key.h"

namespace engine {

class EngineAccess {
 public:
  static host::EngineKey key() { return {}; }
};

}  // namespace engine
