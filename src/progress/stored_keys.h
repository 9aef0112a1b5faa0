#pragma once
// The store keys of progress and unlocks, and the world scheme behind them.
#include <array>
#include <cstdint>

#include "host/services.h"

namespace progress {

inline constexpr int kWorldCount = 8;

// Progress key of world w (1 to 8): the furthest scene index the player may enter.
inline constexpr std::array<const char*, kWorldCount> kProgressKeys = {
    "levelAt", "levelAt2", "levelAt3", "levelAt4", "levelAt5", "levelAt6", "levelAt7", "levelAt8"};

// Scene index of the first level of world w (1 to 8): 2, 11, 20, ... 65.
constexpr int32_t firstLevelOfWorld(int world) { return 2 + 9 * (world - 1); }

// Writes `candidate` under a progress key only when it is above the stored
// value (an absent key counts as 0), so progress never goes down.
inline void raiseProgress(host::PreferenceStore& prefs, const char* key, int32_t candidate) {
  if (candidate > prefs.getInt(key)) prefs.setInt(key, candidate);
}

}  // namespace progress
