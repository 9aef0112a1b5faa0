#pragma once
// Keeps its object, and everything under it, alive across scene loads.
#include "host/component.h"

namespace menus {

class Dontdestroy : public host::SceneScript {
 public:
  void onFirstFrame() override { scenes().surviveSceneLoads(object()); }
};

}  // namespace menus
