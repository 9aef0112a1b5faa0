#pragma once
// Pause and resume by the time scale.
#include "host/component.h"

namespace menus {

class PauseGame : public host::SceneScript {
 public:
  void Pause() { time().setTimeScale(0.0f); }
  void Unpause() { time().setTimeScale(1.0f); }
};

}  // namespace menus
