#pragma once
// The nine unlock flags: process-wide integers mirrored under their own
// store keys. 1 = locked (entry hidden), 2 = unlocked (entry shown), and
// 0 until some UnlockItems has read the store.
#include <array>
#include <cstdint>

#include "host/component.h"

namespace progress {

enum Flag { Lvl2, Lvl3, Lvl4, Lvl5, Lvl6, Lvl7, Lvl8, Unlocked, NoAds, kFlagCount };

inline constexpr std::array<const char*, kFlagCount> kFlagKeys = {"lvl2", "lvl3", "lvl4",     "lvl5", "lvl6",
                                                                  "lvl7", "lvl8", "unlocked", "noads"};
inline constexpr int32_t kLocked = 1;
inline constexpr int32_t kUnlocked = 2;

// Lives for the whole run, shared by every UnlockItems and unlock command.
struct UnlockFlags {
  std::array<int32_t, kFlagCount> value{};
};

// Shows or hides one entry per flag, every frame.
class UnlockItems : public host::SceneScript {
 public:
  host::Ref<host::SceneObject> LVL2, LVL3, LVL4, LVL5, LVL6, LVL7, LVL8, Unlocked, NoAds;

  void onFirstFrame() override {
    auto& flags = processValue<UnlockFlags>().value;
    for (int f = 0; f < kFlagCount; ++f) flags[f] = prefs().getInt(kFlagKeys[f], kLocked);
  }

  void onFrame() override {
    const auto& flags = processValue<UnlockFlags>().value;
    const std::array<const host::Ref<host::SceneObject>*, kFlagCount> entries = {&LVL2, &LVL3, &LVL4,     &LVL5, &LVL6,
                                                                                 &LVL7, &LVL8, &Unlocked, &NoAds};
    for (int f = 0; f < kFlagCount; ++f) {
      if (flags[f] == kLocked) (*entries[f])->setActive(false);
      if (flags[f] == kUnlocked) (*entries[f])->setActive(true);
    }
  }
};

}  // namespace progress
