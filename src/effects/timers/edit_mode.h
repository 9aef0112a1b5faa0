#pragma once
// Redraws the timer widget on its own object every frame.
#include "host/circular_timer.h"
#include "host/component.h"
#include "host/registry.h"

namespace effects {

class EditMode : public host::SceneScript {
 public:
  void onEnable() override { circularTimer = object().component<host::CircularTimer>(); }
  void onFrame() override { circularTimer->refreshDisplay(); }

  static void describe(host::ScriptRegistry& r) { r.add<EditMode>("EditMode"); }

 private:
  host::Ref<host::CircularTimer> circularTimer;
};

}  // namespace effects
