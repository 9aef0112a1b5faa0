#pragma once
// Letter key A wipes the whole preference store. Values held in memory
// (unlock flags, points total) are not touched; they stay until re-read.
#include "host/component.h"
#include "host/keys.h"

namespace menus {

class DeletePreferences : public host::SceneScript {
 public:
  void onFrame() override {
    if (input().keyPressed(host::Key::A)) prefs().deleteAll();
  }
};

}  // namespace menus
