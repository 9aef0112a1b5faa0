#pragma once
// The nine unlock flags: process-wide integers mirrored under their own
// store keys. 1 = locked (entry hidden), 2 = unlocked (entry shown), and
// 0 until some UnlockItems has read the store.
#include <array>
#include <cstdint>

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

}  // namespace progress
