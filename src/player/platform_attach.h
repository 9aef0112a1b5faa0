#pragma once
// Carries the player on a moving platform: while the player stands in the
// platform's trigger volume it is a child of the platform.
#include "host/component.h"
#include "host/registry.h"

namespace player {

class PlatformAttach : public host::SceneScript {
 public:
  host::Ref<host::SceneObject> Player;

  void onTriggerEnter(host::Collider& other) override;
  // Detaches whatever platform holds the player at that moment.
  void onTriggerExit(host::Collider& other) override;

  static void describe(host::ScriptRegistry& r) {
    r.add<PlatformAttach>("PlatformAttach").field("Player", &PlatformAttach::Player);
  }
};

}  // namespace player
