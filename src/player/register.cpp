#include "player/register.h"

#include "player/platform_attach.h"
#include "player/touch_analog_controller.h"
#include "player/v_push_action_controller.h"

namespace player {

void registerPlayerScripts(host::ScriptRegistry& r) {
  TouchAnalogController::describe(r);
  PlatformAttach::describe(r);
  vPushActionController::describe<vPushActionController>(r, "vPushActionController");
}

}  // namespace player
