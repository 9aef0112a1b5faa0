#pragma once
// The level-select screen of all eight worlds: hides the buttons of levels not yet reached.
#include <array>

#include "host/component.h"
#include "host/registry.h"
#include "progress/level_buttons.h"
#include "progress/stored_keys.h"

namespace progress {

class LevelSelection2 : public host::SceneScript {
 public:
  Buttons lvl1Buttons, lvl2Buttons, lvl3Buttons, lvl4Buttons, lvl5Buttons, lvl6Buttons, lvl7Buttons, lvl8Buttons;

  void onFirstFrame() override {
    // Every key is read before any button is touched.
    std::array<int32_t, kWorldCount> reached{};
    for (int w = 1; w <= kWorldCount; ++w) reached[w - 1] = prefs().getInt(kProgressKeys[w - 1], firstLevelOfWorld(w));
    const std::array<const Buttons*, kWorldCount> worlds = {&lvl1Buttons, &lvl2Buttons, &lvl3Buttons, &lvl4Buttons,
                                                             &lvl5Buttons, &lvl6Buttons, &lvl7Buttons, &lvl8Buttons};
    for (int w = 1; w <= kWorldCount; ++w) hideUnreached(*worlds[w - 1], firstLevelOfWorld(w), reached[w - 1]);
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<LevelSelection2>("LevelSelection2")
        .field("lvl1Buttons", &LevelSelection2::lvl1Buttons)
        .field("lvl2Buttons", &LevelSelection2::lvl2Buttons)
        .field("lvl3Buttons", &LevelSelection2::lvl3Buttons)
        .field("lvl4Buttons", &LevelSelection2::lvl4Buttons)
        .field("lvl5Buttons", &LevelSelection2::lvl5Buttons)
        .field("lvl6Buttons", &LevelSelection2::lvl6Buttons)
        .field("lvl7Buttons", &LevelSelection2::lvl7Buttons)
        .field("lvl8Buttons", &LevelSelection2::lvl8Buttons);
  }
};

}  // namespace progress
