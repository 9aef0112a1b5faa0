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
  OptionsMenu::describe(r);
  PauseGame::describe(r);
  Quit::describe(r);
  GraphicsSetting::describe(r);
  Dontdestroy::describe(r);
  DeletePreferences::describe(r);
  Settings::describe(r);
  SwipeMenu::describe(r);
}

}  // namespace menus
