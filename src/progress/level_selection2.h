#pragma once
// The level-select screen of all eight worlds: hides the buttons of levels not yet reached.
#include <array>

#include "host/component.h"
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
};

}  // namespace progress
