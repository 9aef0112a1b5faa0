#pragma once
// Keeps its object, and everything under it, alive across scene loads.
#include "host/component.h"
#include "host/registry.h"

namespace menus {

class Dontdestroy : public host::SceneScript {
 public:
  void onFirstFrame() override { scenes().surviveSceneLoads(object()); }

  static void describe(host::ScriptRegistry& r) { r.add<Dontdestroy>("Dontdestroy"); }
};

}  // namespace menus
