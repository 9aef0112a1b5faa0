#pragma once
// A button's loader: loads the scene it names.
#include <string>

#include "host/component.h"
#include "host/registry.h"

namespace progress {

class LoadLevel : public host::SceneScript {
 public:
  std::string loadlevel;
  void Level() { scenes().load(loadlevel); }

  static void describe(host::ScriptRegistry& r) {
    r.add<LoadLevel>("LoadLevel").field("loadlevel", &LoadLevel::loadlevel).command("Level", &LoadLevel::Level);
  }
};

}  // namespace progress
