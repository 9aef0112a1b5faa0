#pragma once
// Letter key A wipes the whole preference store. Values held in memory
// (unlock flags, points total) are not touched; they stay until re-read.
#include "host/component.h"
#include "host/keys.h"
#include "host/registry.h"

namespace menus {

class DeletePreferences : public host::SceneScript {
 public:
  void onFrame() override {
    if (input().keyPressed(host::Key::A)) prefs().deleteAll();
  }

  static void describe(host::ScriptRegistry& r) { r.add<DeletePreferences>("DeletePreferences"); }
};

}  // namespace menus
