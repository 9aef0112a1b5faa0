#include "menus/register.h"

#include "menus/delete_preferences.h"
#include "menus/dontdestroy.h"
#include "menus/graphics_setting.h"
#include "menus/options_menu.h"
#include "menus/pause_game.h"
#include "menus/quit.h"
#include "menus/settings.h"
#include "menus/swipe_menu.h"

namespace menus {

void registerMenuScripts(host::ScriptRegistry& r) {
  r.add<OptionsMenu>("OptionsMenu")
      .field("OptionsScreen", &OptionsMenu::OptionsScreen)
      .field("GameLevel", &OptionsMenu::GameLevel)
      .command("OpenOptions", &OptionsMenu::OpenOptions)
      .command("CloseOptions", &OptionsMenu::CloseOptions)
      .command("StartGame", &OptionsMenu::StartGame)
      .command("QuitGame", &OptionsMenu::QuitGame)
      .command("LowQuality", &OptionsMenu::LowQuality)
      .command("MedQuality", &OptionsMenu::MedQuality)
      .command("HighQuality", &OptionsMenu::HighQuality);
  r.add<PauseGame>("PauseGame").command("Pause", &PauseGame::Pause).command("Unpause", &PauseGame::Unpause);
  r.add<Quit>("Quit").command("QuitGame", &Quit::QuitGame);
  r.add<GraphicsSetting>("GraphicsSetting")
      .command("SetQuality", &GraphicsSetting::SetQuality)
      .command("low", &GraphicsSetting::low)
      .command("medium", &GraphicsSetting::medium)
      .command("high", &GraphicsSetting::high);
  r.add<Dontdestroy>("Dontdestroy");
  r.add<DeletePreferences>("DeletePreferences");
  r.add<Settings>("Settings")
      .field("volMusic", &Settings::volMusic)
      .field("MusicSlider", &Settings::MusicSlider)
      .field("volSfx", &Settings::volSfx)
      .field("SfxSlider", &Settings::SfxSlider)
      .command("ChangeVolMusic", &Settings::ChangeVolMusic)
      .command("ChangeVolSfx", &Settings::ChangeVolSfx);
  r.add<SwipeMenu>("SwipeMenu").field("scrollbar", &SwipeMenu::scrollbar);
}

}  // namespace menus
