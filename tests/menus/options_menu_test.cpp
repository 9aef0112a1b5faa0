// The options screen: hidden on the first frame, pauses while open, and the
// time scale it leaves behind carries into the next scene.
#include "menus_fixture.h"

namespace menustest {
namespace {

using Options = MenusFixture;

// "Menu" holds the options screen (Canvas/Panel) and a loader; "Game" is
// the scene StartGame loads.
std::vector<engine::SceneDesc> menuAndGame(Options& f) {
  auto canvas = f.object("Canvas", {}, {f.object("Panel")});
  auto options = f.object("Options", {f.component("OptionsMenu", {{"OptionsScreen", f.ref("Canvas/Panel")},
                                                                  {"GameLevel", "Game"}}),
                                      f.component("Holder", {{"label", "loader"}})});
  return {f.scene("Menu", {canvas, options}), f.scene("Game", {f.object("Level")})};
}

TEST_F(Options, FirstFrameHidesThePanelAndSetsTheFrameRate) {
  start(menuAndGame(*this));
  EXPECT_TRUE(at("Canvas/Panel").activeSelf()) << "as the scene made it until the first frame";
  frames(1);
  EXPECT_FALSE(at("Canvas/Panel").activeSelf());
  EXPECT_EQ(world->application().targetFrameRate(), 120);
  EXPECT_TRUE(errors().empty());
}

TEST_F(Options, OpenPausesAndClosingResumes) {
  start(menuAndGame(*this));
  frames(1);
  command("Options", "OptionsMenu", "OpenOptions");
  EXPECT_TRUE(at("Canvas/Panel").activeSelf());
  EXPECT_EQ(world->clock().timeScale(), 0.0f);
  frames(1);
  EXPECT_EQ(world->clock().frameDelta(), 0.0f) << "time stands still while open";

  command("Options", "OptionsMenu", "CloseOptions");
  EXPECT_FALSE(at("Canvas/Panel").activeSelf());
  EXPECT_EQ(world->clock().timeScale(), 1.0f);
}

TEST_F(Options, TheTimeScaleLeftBehindCarriesIntoTheNextScene) {
  struct Case {
    const char* name;
    bool startGame;  // else another script loads the scene
    float expectedScale;
  };
  const Case cases[] = {
      {"StartGame restores time", true, 1.0f},
      {"any other path leaves the game paused", false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(menuAndGame(*this));
    frames(1);
    command("Options", "OptionsMenu", "OpenOptions");
    if (c.startGame) {
      command("Options", "OptionsMenu", "StartGame");
      EXPECT_EQ(world->scene().activeSceneName(), "Menu") << "the load completes after the frame";
      EXPECT_FALSE(at("Canvas/Panel").activeSelf());
    } else {
      command("Options", "Holder", "LoadName", std::string("Game"));
    }
    frames(2);
    EXPECT_EQ(world->scene().activeSceneName(), "Game");
    EXPECT_EQ(world->clock().timeScale(), c.expectedScale);
    EXPECT_EQ(world->clock().frameDelta(), fixedTimestep * c.expectedScale);
  }
}

TEST_F(Options, QuitGameQuits) {
  start(menuAndGame(*this));
  command("Options", "OptionsMenu", "QuitGame");
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(Options, PauseGameAndQuit) {
  start({scene("Menu", {object("Buttons", {component("PauseGame"), component("Quit")})})});
  frames(1);
  command("Buttons", "PauseGame", "Pause");
  EXPECT_EQ(world->clock().timeScale(), 0.0f);
  command("Buttons", "PauseGame", "Pause");
  EXPECT_EQ(world->clock().timeScale(), 0.0f);
  command("Buttons", "PauseGame", "Unpause");
  EXPECT_EQ(world->clock().timeScale(), 1.0f);
  EXPECT_FALSE(world->quitRequested());
  command("Buttons", "Quit", "QuitGame");
  EXPECT_TRUE(world->quitRequested());
}

}  // namespace
}  // namespace menustest
