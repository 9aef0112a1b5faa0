#include "progress/register.h"

#include <utility>

#include "progress/level_scene_controller.h"
#include "progress/level_selection.h"
#include "progress/level_selection2.h"
#include "progress/load_level.h"
#include "progress/move_to_next_level.h"
#include "progress/player.h"
#include "progress/skip01.h"
#include "progress/unlock_command.h"
#include "progress/unlock_items.h"

namespace progress {

namespace {

template <int World>
void addController(host::ScriptRegistry& r, const char* name) {
  using C = LevelSceneController<World>;
  r.add<C>(name)
      .field("MainMenu", &C::MainMenu)
      .field("nextSceneLoad", &C::nextSceneLoad)
      .command("NextScene", &C::NextScene)
      .command("MenuMain", &C::MenuMain)
      .command("QuitGame", &C::QuitGame);
}

template <size_t... Rows>
void addUnlockCommands(host::ScriptRegistry& r, std::index_sequence<Rows...>) {
  (r.add<UnlockCommand<Rows>>(kUnlockRows[Rows].className).command(kUnlockRows[Rows].command, &UnlockCommand<Rows>::Run), ...);
}

}  // namespace

void registerProgressScripts(host::ScriptRegistry& r) {
  addController<1>(r, "LoadScene");
  addController<2>(r, "LoadSceneLevel2");
  addController<3>(r, "LoadSceneLevel3");
  addController<4>(r, "LoadSceneLevel4");
  addController<5>(r, "LoadSceneLevel5");
  addController<6>(r, "LoadSceneLevel6");
  addController<7>(r, "LoadSceneLevel7");
  addController<8>(r, "LoadSceneLevel8");

  r.add<MoveToNextLevel>("MoveToNextLevel").field("nextSceneLoad", &MoveToNextLevel::nextSceneLoad);
  r.add<LevelSelection>("LevelSelection").field("lvlButtons", &LevelSelection::lvlButtons);
  r.add<LevelSelection2>("LevelSelection2")
      .field("lvl1Buttons", &LevelSelection2::lvl1Buttons)
      .field("lvl2Buttons", &LevelSelection2::lvl2Buttons)
      .field("lvl3Buttons", &LevelSelection2::lvl3Buttons)
      .field("lvl4Buttons", &LevelSelection2::lvl4Buttons)
      .field("lvl5Buttons", &LevelSelection2::lvl5Buttons)
      .field("lvl6Buttons", &LevelSelection2::lvl6Buttons)
      .field("lvl7Buttons", &LevelSelection2::lvl7Buttons)
      .field("lvl8Buttons", &LevelSelection2::lvl8Buttons);
  r.add<LoadLevel>("LoadLevel").field("loadlevel", &LoadLevel::loadlevel).command("Level", &LoadLevel::Level);
  r.add<Skip01>("Skip01").field("nextscene", &Skip01::nextscene).command("SkipScene", &Skip01::SkipScene);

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
  addUnlockCommands(r, std::make_index_sequence<kUnlockRows.size()>());

  r.add<Player>("Player")
      .field("level", &Player::level)
      .field("score", &Player::score)
      .command("SavePlayer", &Player::SavePlayer)
      .command("LoadPlayer", &Player::LoadPlayer);
}

}  // namespace progress
