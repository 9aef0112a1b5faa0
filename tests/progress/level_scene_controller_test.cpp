// Level scene controllers: next scene by button or key Z, main menu by
// button or key M, and the raise-only progress write.
#include "progress_fixture.h"
#include "progress/stored_keys.h"

namespace progresstest {
namespace {

using ::testing::ElementsAre;
using Controller = ProgressFixture;

// Runs the level scene controllers in a generated scene list and checks which scene they request
// and what they store. The table maps world w to its class at index w - 1, the same offset the
// tests use for the stored keys. A test starts in a chosen scene through startIn, lets a frame
// pass, then sends a key or a button command and reads the active scene, the load requests and the
// stored preferences. The preferences outlive a restart of the scene, so loops over several cases
// clear them first.
const char* const kClasses[] = {"LoadScene",       "LoadSceneLevel2", "LoadSceneLevel3", "LoadSceneLevel4",
                                "LoadSceneLevel5", "LoadSceneLevel6", "LoadSceneLevel7", "LoadSceneLevel8"};

// Starts in scene `index` holding the controller of `world`.
void startIn(Controller& f, int world, int32_t index, int sceneCount = 77) {
  auto scenes = f.buildList(sceneCount);
  // The index must lie below sceneCount, since it selects the scene that receives the controller
  // as well as the one that starts active.
  scenes[static_cast<size_t>(index)].roots.push_back(
      f.object("Controller", {f.component(kClasses[world - 1], {{"MainMenu", "Menu"}})}));
  f.start(std::move(scenes), index);
}

// Starting three levels into the world keeps the index apart from the first level. Exactly one
// stored value after the key proves that no other world's key was touched.
TEST_F(Controller, EachWorldsControllerRaisesItsOwnKeyOnKeyZ) {
  for (int w = 1; w <= 8; ++w) {
    SCOPED_TRACE(kClasses[w - 1]);
    prefs.values.clear();
    const int32_t index = progress::firstLevelOfWorld(w) + 3;
    startIn(*this, w, index);
    frames(1);
    world->frame(static_cast<double>(fixedTimestep), keys({host::Key::Z}));
    EXPECT_EQ(world->scene().activeSceneIndex(), index + 1);
    ASSERT_EQ(prefs.values.size(), 1u);
    EXPECT_EQ(storedInt(progress::kProgressKeys[w - 1]), index + 1);
    EXPECT_EQ(world->application().targetFrameRate(), 300);
  }
}

// The candidate is the scene's index plus one: from scene 11 it is 12, which leaves a stored 20
// alone, while from scene 10 it is 11 and replaces 5. An empty store gives way even to candidate
// 1. The next scene loads whether or not the key was raised.
TEST_F(Controller, TheProgressKeyIsOnlyRaised) {
  struct Case {
    const char* name;
    std::optional<int32_t> stored;
    int32_t scene;
    int32_t expected;
  };
  const Case cases[] = {
      {"empty store, first level", std::nullopt, 2, 3},
      {"empty store, candidate 1", std::nullopt, 0, 1},
      {"already further", 20, 11, 20},
      {"equal is not raised", 12, 11, 12},
      {"behind", 5, 10, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.stored) prefs.values["levelAt"] = *c.stored;
    startIn(*this, 1, c.scene);
    frames(1);
    command("Controller", "LoadScene", "NextScene");
    frames(1);
    EXPECT_EQ(storedInt("levelAt"), c.expected);
    EXPECT_EQ(world->scene().activeSceneIndex(), c.scene + 1);
  }
}

TEST_F(Controller, AtTheLastSceneTheButtonOnlyLogsButKeyZStillMovesOn) {
  startIn(*this, 8, 75);
  frames(1);
  // Takes out the lines logged during startup, so the check below sees only what the button logs.
  lines();
  command("Controller", "LoadSceneLevel8", "NextScene");
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: You Completed ALL Levels"));
  EXPECT_TRUE(prefs.values.empty());
  EXPECT_EQ(world->scene().activeSceneIndex(), 75);

  // The key path has no such stop at scene 75: it requests 76 and stores it as well.
  world->frame(static_cast<double>(fixedTimestep), keys({host::Key::Z}));
  EXPECT_THAT(world->scene().loadRequests(), ElementsAre(76));
  EXPECT_EQ(storedInt("levelAt8"), 76);
}

// Both requests are made in the same frame and the later one decides, so the menu ends up active.
// The progress of 13 is stored all the same, although scene 13 is not where the player lands.
TEST_F(Controller, KeysZAndMInOneFrameRequestBothZFirst) {
  startIn(*this, 2, 12);
  frames(1);
  world->frame(static_cast<double>(fixedTimestep), keys({host::Key::Z, host::Key::M}));
  EXPECT_THAT(world->scene().loadRequests(), ElementsAre(13, menuIndex()));
  EXPECT_EQ(world->scene().activeSceneName(), "Menu");
  EXPECT_EQ(storedInt("levelAt2"), 13);
}

TEST_F(Controller, MenuAndQuitCommands) {
  startIn(*this, 1, 4);
  frames(1);
  world->frame(static_cast<double>(fixedTimestep), keys({host::Key::M}));
  EXPECT_EQ(world->scene().activeSceneName(), "Menu");
  EXPECT_TRUE(prefs.values.empty());

  // Both commands are sent before the next frame, which shows that a quit request does not cancel
  // the menu load already asked for.
  startIn(*this, 1, 4);
  command("Controller", "LoadScene", "MenuMain");
  command("Controller", "LoadScene", "QuitGame");
  frames(1);
  EXPECT_EQ(world->scene().activeSceneName(), "Menu");
  EXPECT_TRUE(world->quitRequested());
}

}  // namespace
}  // namespace progresstest
