#pragma once
// The unlock commands bound to menu buttons: one class per row, each with a
// single command that opens the row's flags in order.
#include <array>
#include <cstddef>
#include <utility>

#include "host/component.h"
#include "host/registry.h"
#include "progress/unlock_flags.h"

namespace progress {

struct UnlockRow {
  const char* className;
  const char* command;
  std::array<Flag, kFlagCount> flags;
  size_t count;
};

inline constexpr std::array<UnlockRow, 11> kUnlockRows = {{
    {"UnlockLevel2", "UNLOCK", {Lvl2}, 1},
    {"UnlockLevel3", "UNLOCK", {Lvl3}, 1},
    {"UnlockLevel4", "UNLOCK", {Lvl4}, 1},
    {"UnlockLevel5", "UNLOCK", {Lvl5}, 1},
    {"UnlockLevel6", "UNLOCK", {Lvl6}, 1},
    {"UnlockLevel7", "UNLOCK", {Lvl7}, 1},
    {"UnlockLevel8", "UNLOCK", {Lvl8}, 1},
    {"UnlockMarketButtons", "UNLOCK", {Unlocked}, 1},
    {"UNLOCKADFREE", "ADFREE", {NoAds}, 1},
    {"UnlockShop", "UNLOCK", {Lvl2, Lvl3, Lvl4, Lvl5, Lvl6, Lvl7, Lvl8, Unlocked}, 8},
    {"UnlockAllLevels", "UNLOCKLEVELS", {Lvl2, Lvl3, Lvl4, Lvl5, Lvl6, Lvl7, Lvl8, Unlocked, NoAds}, 9},
}};

template <size_t Row>
class UnlockCommand : public host::SceneScript {
 public:
  static constexpr const UnlockRow& kRow = kUnlockRows[Row];

  // Each flag: set to unlocked in memory, then stored under its key.
  void Run() {
    auto& memory = processValue<UnlockFlags>().value;
    for (size_t i = 0; i < kRow.count; ++i) {
      const Flag f = kRow.flags[i];
      memory[f] = kUnlocked;
      prefs().setInt(kFlagKeys[f], kUnlocked);
    }
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<UnlockCommand>(kRow.className).command(kRow.command, &UnlockCommand::Run);
  }
};

// Registers one class per row, in the rows' order.
inline void describeUnlockCommands(host::ScriptRegistry& r) {
  [&r]<size_t... Row>(std::index_sequence<Row...>) {
    (UnlockCommand<Row>::describe(r), ...);
  }(std::make_index_sequence<kUnlockRows.size()>());
}

}  // namespace progress
