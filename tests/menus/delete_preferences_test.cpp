// Key A wipes the whole store at once; values the run holds in memory stay.
#include "menus_fixture.h"
#include "progress/unlock_flags.h"
#include "scores/scoring.h"

namespace menustest {
namespace {

using Wipe = MenusFixture;

// One key of each kind the game stores, with what a read yields afterwards.
void fillStore(enginetest::MemoryStore& prefs) {
  prefs.setInt("levelAt", 9);
  prefs.setInt("levelAt3", 25);
  prefs.setInt("lvl2", 2);
  prefs.setInt("unlocked", 2);
  prefs.setInt("noads", 2);
  prefs.setInt("totalPoints", 40);
  prefs.setString("totalScore", "77");
  prefs.setString("Scoring.totalScore.ToString", "60");
  prefs.setInt("TNScore", 30);
  prefs.setInt("sumHS", 500);
  prefs.setFloat("Music", 0.2f);
  prefs.setFloat("SFX", 0.3f);
}

TEST_F(Wipe, KeyAWipesProgressUnlocksPointsAndVolumesButNotMemory) {
  fillStore(prefs);
  start({scene("Menu", {object("Wiper", {component("DeletePreferences")})})});
  auto& unlocks = world->host().processValues->get<progress::UnlockFlags>().value;
  auto& points = world->host().processValues->get<scores::Scoring::Values>().totalScore;
  unlocks[progress::Lvl2] = progress::kUnlocked;
  points = 60;

  frames(1);
  ASSERT_EQ(prefs.values.size(), 12u);
  world->frame(static_cast<double>(fixedTimestep), pressed(host::Key::A));

  EXPECT_TRUE(prefs.values.empty());
  EXPECT_EQ(prefs.getInt("levelAt3", 20), 20) << "back to the world's first level";
  EXPECT_EQ(prefs.getInt("lvl2", progress::kLocked), progress::kLocked);
  EXPECT_EQ(prefs.getString("Scoring.totalScore.ToString", ""), "");
  EXPECT_EQ(prefs.getFloat("Music", 1.0f), 1.0f);
  EXPECT_EQ(unlocks[progress::Lvl2], progress::kUnlocked) << "kept until the next UnlockItems reads the store";
  EXPECT_EQ(points, 60);
}

TEST_F(Wipe, OnlyAPressOfAInThisFrameWipes) {
  struct Case {
    const char* name;
    engine::FrameInput input;
  };
  const Case cases[] = {
      {"A held from an earlier frame", held(host::Key::A)},
      {"another letter", pressed(host::Key::Z)},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    fillStore(prefs);
    start({scene("Menu", {object("Wiper", {component("DeletePreferences")})})});
    world->frame(static_cast<double>(fixedTimestep), c.input);
    EXPECT_EQ(prefs.values.size(), 12u);
  }
}

}  // namespace
}  // namespace menustest
