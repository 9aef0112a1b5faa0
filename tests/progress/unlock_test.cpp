// Unlock flags: the holder shows or hides its nine entries, and the unlock
// commands open flags in memory and in the store.
#include "progress/unlock_flags.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

using Unlocks = ProgressFixture;

// Runs parallel to `kKeys`: the same index names the same flag in both, and the nine-digit strings
// in the tests follow this order. Each name is both a child of "Entries" and a field of
// `UnlockItems`.
const char* const kEntries[] = {"LVL2", "LVL3", "LVL4", "LVL5", "LVL6", "LVL7", "LVL8", "Unlocked", "NoAds"};
const char* const kKeys[] = {"lvl2", "lvl3", "lvl4", "lvl5", "lvl6", "lvl7", "lvl8", "unlocked", "noads"};

// Scene 0: the holder with its nine entries (when `withHolder`) and every
// unlock command on one object; scene 1 the same; scene 2 only the commands.
std::vector<engine::SceneDesc> menus(Unlocks& f, bool withHolder = true) {
  // `buildList` also appends "Menu" as scene 3, which the loop leaves alone.
  auto scenes = f.buildList(3);
  for (size_t s = 0; s < 3; ++s) {
    auto commands = f.object("Buttons");
    for (const char* cls : {"UnlockLevel2", "UnlockLevel3", "UnlockLevel4", "UnlockLevel5", "UnlockLevel6",
                            "UnlockLevel7", "UnlockLevel8", "UnlockMarketButtons", "UNLOCKADFREE", "UnlockShop",
                            "UnlockAllLevels"})
      commands.components.push_back(f.component(cls));
    scenes[s].roots = {commands};
    if (s == 2 || !withHolder) continue;
    nlohmann::json fields = nlohmann::json::object();
    auto entries = f.object("Entries");
    for (const char* e : kEntries) {
      entries.children.push_back(f.object(e));
      fields[e] = {{"ref", std::string("Entries/") + e}};
    }
    scenes[s].roots.push_back(entries);
    // The roots end up as Buttons 0, Entries 1, Holder 2. A test that edits an entry by index
    // relies on this order.
    scenes[s].roots.push_back(f.object("Holder", {f.component("UnlockItems", fields)}));
  }
  return scenes;
}

// One digit per entry in `kEntries` order, 1 for active: "000000010" means that only "Unlocked" is
// shown.
std::string shown(Unlocks& f) {
  std::string s;
  for (const char* e : kEntries) s += f.at(std::string("Entries/") + e).activeSelf() ? '1' : '0';
  return s;
}

// A key that is absent reads as 0, so after `UnlockLevel2` alone this gives "200000000".
std::string stored(Unlocks& f) {
  std::string s;
  for (const char* k : kKeys) s += std::to_string(f.prefs.getInt(k, 0));
  return s;
}

// The flags are 0 until the holder's first frame, then 1 for each key the store lacks. That 1
// stays in memory and is not written back.
TEST_F(Unlocks, EmptyStoreLocksAndHidesEveryEntry) {
  start(menus(*this));
  EXPECT_EQ(world->host().processValues->get<progress::UnlockFlags>().value[0], 0) << "0 until read";
  frames(1);
  EXPECT_EQ(shown(*this), "000000000");
  for (int32_t flag : world->host().processValues->get<progress::UnlockFlags>().value) EXPECT_EQ(flag, 1);
  EXPECT_TRUE(prefs.values.empty()) << "reading writes nothing";
}

TEST_F(Unlocks, EachCommandOpensItsFlagsInOrderInMemoryAndStore) {
  struct Case {
    const char* cls;
    const char* command;
    const char* entries;  // shown after the next frame
  };
  const Case cases[] = {
      {"UnlockLevel2", "UNLOCK", "100000000"},        {"UnlockLevel4", "UNLOCK", "001000000"},
      {"UnlockLevel8", "UNLOCK", "000000100"},        {"UnlockMarketButtons", "UNLOCK", "000000010"},
      {"UNLOCKADFREE", "ADFREE", "000000001"},        {"UnlockShop", "UNLOCK", "111111110"},
      {"UnlockAllLevels", "UNLOCKLEVELS", "111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // The store belongs to the fixture and outlives `start`, so without this the flags opened by
    // one case would show in the next.
    prefs.values.clear();
    start(menus(*this));
    frames(1);
    command("Buttons", c.cls, c.command);
    command("Buttons", c.cls, c.command);  // twice is the same as once
    frames(1);
    EXPECT_EQ(shown(*this), c.entries);
    std::string expectedStore;
    // An opened flag is stored as 2 and an untouched one is not stored: "001000000" on screen
    // expects "002000000" in the store.
    for (char e : std::string(c.entries)) expectedStore += e == '1' ? '2' : '0';
    EXPECT_EQ(stored(*this), expectedStore);
  }
}

TEST_F(Unlocks, FlagsSurviveSceneLoadsAndTheNextHolderReadsTheStore) {
  start(menus(*this), 2);  // a scene without a holder
  command("Buttons", "UnlockLevel3", "UNLOCK");
  EXPECT_EQ(prefs.getInt("lvl3", 0), 2) << "stored at once";
  world->scene().load(0);
  frames(2);
  EXPECT_EQ(shown(*this), "010000000");
  command("Buttons", "UnlockLevel5", "UNLOCK");
  frames(1);
  EXPECT_EQ(shown(*this), "010100000") << "shown on the next frame";
  world->scene().load(1);
  frames(2);
  EXPECT_EQ(shown(*this), "010100000");
}

// A stored 0 is not the same as a missing key. LVL2 has 0 and stays visible, LVL3 has 3 and stays
// hidden, LVL4 has 2 and is shown, and the six without a key are locked and hidden: "101000000".
TEST_F(Unlocks, ValuesOtherThanOneAndTwoLeaveTheEntryAsTheSceneMadeIt) {
  prefs.values["lvl2"] = 0;
  prefs.values["lvl3"] = 3;
  prefs.values["lvl4"] = 2;
  auto scenes = menus(*this);
  scenes[0].roots[1].children[1].active = false;  // LVL3 starts hidden
  start(std::move(scenes));
  frames(2);
  EXPECT_EQ(shown(*this), "101000000");
}

// The second `start` gives new process values but keeps the store, so the flags drop to 0 and the
// first frame fills them again from what the commands saved.
TEST_F(Unlocks, AFreshRunStartsWithEveryFlagAtZero) {
  start(menus(*this));
  command("Buttons", "UnlockAllLevels", "UNLOCKLEVELS");
  start(menus(*this));
  for (int32_t flag : world->host().processValues->get<progress::UnlockFlags>().value) EXPECT_EQ(flag, 0);
  frames(1);
  EXPECT_EQ(shown(*this), "111111111") << "read back from the store";
}

}  // namespace
}  // namespace progresstest
