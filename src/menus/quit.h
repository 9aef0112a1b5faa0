#pragma once
// A quit button.
#include "host/component.h"

namespace menus {

class Quit : public host::SceneScript {
 public:
  void QuitGame() { application().quit(); }
};

}  // namespace menus
