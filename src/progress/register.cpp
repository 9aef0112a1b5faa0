#include "progress/register.h"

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

void registerProgressScripts(host::ScriptRegistry& r) {
  describeLevelSceneControllers(r);
  MoveToNextLevel::describe(r);
  LevelSelection::describe(r);
  LevelSelection2::describe(r);
  LoadLevel::describe(r);
  Skip01::describe(r);
  UnlockItems::describe(r);
  describeUnlockCommands(r);
  Player::describe(r);
}

}  // namespace progress
