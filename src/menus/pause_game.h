#pragma once
// Pause and resume by the time scale.
#include "host/component.h"
#include "host/registry.h"

namespace menus {

class PauseGame : public host::SceneScript {
 public:
  void Pause() { time().setTimeScale(0.0f); }
  void Unpause() { time().setTimeScale(1.0f); }

  static void describe(host::ScriptRegistry& r) {
    r.add<PauseGame>("PauseGame").command("Pause", &PauseGame::Pause).command("Unpause", &PauseGame::Unpause);
  }
};

}  // namespace menus
