#pragma once
// The level-select screen of world 1: hides the buttons of levels not yet reached.
#include "host/component.h"
#include "host/registry.h"
#include "progress/level_buttons.h"
#include "progress/stored_keys.h"

namespace progress {

class LevelSelection : public host::SceneScript {
 public:
  Buttons lvlButtons;

  void onFirstFrame() override {
    const int32_t reached = prefs().getInt(kProgressKeys[0], firstLevelOfWorld(1));
    hideUnreached(lvlButtons, firstLevelOfWorld(1), reached);
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<LevelSelection>("LevelSelection").field("lvlButtons", &LevelSelection::lvlButtons);
  }
};

}  // namespace progress
