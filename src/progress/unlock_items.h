/*
 * Drives the visibility of nine scene entries from the process-wide UnlockFlags. The store is read
 * once per instance; after that a flag changed in the shared value shows at the next frame pass,
 * with no further store access.
 */
#pragma once
// Shows or hides one entry per unlock flag, every frame, after reading the
// flags from the store on its first frame.
#include <array>

#include "host/component.h"
#include "host/registry.h"
#include "progress/unlock_flags.h"

namespace progress {

class UnlockItems : public host::SceneScript {
 public:
  host::Ref<host::SceneObject> LVL2, LVL3, LVL4, LVL5, LVL6, LVL7, LVL8, Unlocked, NoAds;

  void onFirstFrame() override {
    auto& flags = processValue<UnlockFlags>().value;
    // A key the store lacks falls back to kLocked, so its entry starts hidden.
    for (int f = 0; f < kFlagCount; ++f) flags[f] = prefs().getInt(kFlagKeys[f], kLocked);
  }

  void onFrame() override {
    const auto& flags = processValue<UnlockFlags>().value;
    // The order must match the Flag enum, since index f picks both the flag and its entry.
    const std::array<const host::Ref<host::SceneObject>*, kFlagCount> entries = {&LVL2, &LVL3, &LVL4,     &LVL5, &LVL6,
                                                                                 &LVL7, &LVL8, &Unlocked, &NoAds};
    for (int f = 0; f < kFlagCount; ++f) {
      // A value other than 1 or 2, such as 0, leaves the entry as it was.
      if (flags[f] == kLocked) (*entries[f])->setActive(false);
      if (flags[f] == kUnlocked) (*entries[f])->setActive(true);
    }
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<UnlockItems>("UnlockItems")
        .field("LVL2", &UnlockItems::LVL2)
        .field("LVL3", &UnlockItems::LVL3)
        .field("LVL4", &UnlockItems::LVL4)
        .field("LVL5", &UnlockItems::LVL5)
        .field("LVL6", &UnlockItems::LVL6)
        .field("LVL7", &UnlockItems::LVL7)
        .field("LVL8", &UnlockItems::LVL8)
        .field("Unlocked", &UnlockItems::Unlocked)
        .field("NoAds", &UnlockItems::NoAds);
  }
};

}  // namespace progress
