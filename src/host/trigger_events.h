#pragma once
// Trigger events as command bindings: scene data runs commands when a
// collider with a given tag walks into or out of a trigger on the object.
#include <string>

#include "host/command_binding.h"
#include "host/component.h"

namespace host {

// Sits beside a trigger collider; the engine implements it.
class TriggerEvents : public SceneScript {
 public:
  std::string tag;  // the entering collider's object must carry it; empty: any collider
  CommandBinding onEnter;  // runs once each time such a collider enters
  CommandBinding onExit;   // runs once each time it leaves
};

}  // namespace host
