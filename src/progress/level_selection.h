#pragma once
// Level-select screens: hide the buttons of levels not yet reached.
#include <array>
#include <vector>

#include "host/component.h"
#include "host/int32.h"
#include "progress/stored_keys.h"

namespace progress {

using Buttons = std::vector<host::Ref<host::SceneObject>>;

// Hides button j when the scene index first + j lies past `reached`;
// buttons that pass are left as the scene made them.
inline void hideUnreached(const Buttons& buttons, int32_t first, int32_t reached) {
  for (size_t j = 0; j < buttons.size(); ++j)
    if (host::wrapAdd(first, static_cast<int32_t>(j)) > reached) buttons[j]->setActive(false);
}

// World 1 only.
class LevelSelection : public host::SceneScript {
 public:
  Buttons lvlButtons;

  void onFirstFrame() override {
    const int32_t reached = prefs().getInt(kProgressKeys[0], firstLevelOfWorld(1));
    hideUnreached(lvlButtons, firstLevelOfWorld(1), reached);
  }
};

// All eight worlds.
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

// Plain loaders bound to buttons.
class LoadLevel : public host::SceneScript {
 public:
  std::string loadlevel;
  void Level() { scenes().load(loadlevel); }
};

class Skip01 : public host::SceneScript {
 public:
  std::string nextscene;
  void SkipScene() { scenes().load(nextscene); }
};

}  // namespace progress
