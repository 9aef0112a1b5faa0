#pragma once
// A button's loader: loads the scene it names.
#include <string>

#include "host/component.h"

namespace progress {

class LoadLevel : public host::SceneScript {
 public:
  std::string loadlevel;
  void Level() { scenes().load(loadlevel); }
};

}  // namespace progress
