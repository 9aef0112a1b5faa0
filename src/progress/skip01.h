#pragma once
// A skip button: loads the scene it names.
#include <string>

#include "host/component.h"
#include "host/registry.h"

namespace progress {

class Skip01 : public host::SceneScript {
 public:
  std::string nextscene;
  void SkipScene() { scenes().load(nextscene); }

  static void describe(host::ScriptRegistry& r) {
    r.add<Skip01>("Skip01").field("nextscene", &Skip01::nextscene).command("SkipScene", &Skip01::SkipScene);
  }
};

}  // namespace progress
