#include "player/register.h"

#include "player/platform_attach.h"
#include "player/touch_analog_controller.h"
#include "player/v_push_action_controller.h"

namespace player {

void registerPlayerScripts(host::ScriptRegistry& r) {
  using T = TouchAnalogController;
  r.add<T>("TouchAnalogController")
      .field("joystickBackgroundImage", &T::joystickBackgroundImage)
      .field("joystickHandleImage", &T::joystickHandleImage)
      .field("joystickHandleRange", &T::joystickHandleRange)
      .field("player", &T::player);
  r.add<PlatformAttach>("PlatformAttach").field("Player", &PlatformAttach::Player);
  vPushActionController::describe<vPushActionController>(r, "vPushActionController");
}

}  // namespace player
