#pragma once
// A quit button.
#include "host/component.h"
#include "host/registry.h"

namespace menus {

class Quit : public host::SceneScript {
 public:
  void QuitGame() { application().quit(); }

  static void describe(host::ScriptRegistry& r) { r.add<Quit>("Quit").command("QuitGame", &Quit::QuitGame); }
};

}  // namespace menus
