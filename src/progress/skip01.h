#pragma once
// A skip button: loads the scene it names.
#include <string>

#include "host/component.h"

namespace progress {

class Skip01 : public host::SceneScript {
 public:
  std::string nextscene;
  void SkipScene() { scenes().load(nextscene); }
};

}  // namespace progress
