// Objects marked on their first frame survive scene loads, with everything
// under them; each visit to their scene adds another copy.
#include "menus_fixture.h"

namespace menustest {
namespace {

using Survivors = MenusFixture;

int countRoots(Survivors& f, const std::string& name) {
  int n = 0;
  for (auto* root : f.world->scene().roots()) n += root->name() == name ? 1 : 0;
  return n;
}

std::vector<engine::SceneDesc> menuAndGame(Survivors& f) {
  auto music = f.object("Music", {f.component("Dontdestroy")}, {f.object("Track")});
  return {f.scene("Menu", {music, f.object("MenuOnly")}), f.scene("Game", {f.object("Level")})};
}

TEST_F(Survivors, TheMarkedTreeOutlivesTheLoad) {
  start(menuAndGame(*this));
  frames(1);
  world->scene().load("Game");
  frames(1);
  EXPECT_EQ(world->scene().activeSceneName(), "Game");
  EXPECT_EQ(countRoots(*this, "Music"), 1);
  EXPECT_EQ(countRoots(*this, "MenuOnly"), 0);
  EXPECT_NO_THROW(at("Music/Track"));
}

TEST_F(Survivors, EnteringTheSceneAgainLeavesTwoCopies) {
  start(menuAndGame(*this));
  frames(1);
  for (const char* next : {"Game", "Menu", "Game"}) {
    world->scene().load(next);
    frames(2);
  }
  EXPECT_EQ(world->scene().activeSceneName(), "Game");
  EXPECT_EQ(countRoots(*this, "Music"), 2);
}

}  // namespace
}  // namespace menustest
