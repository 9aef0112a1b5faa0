#pragma once
// Removes a particle effect's object once its particle systems have died
// out, or only deactivates it for re-use. Checks every half second of game
// time from each enabling.
#include "host/component.h"
#include "host/particles.h"
#include "host/registry.h"

namespace effects {

class AutoDestruct : public host::SceneScript {
 public:
  bool OnlyDeactivate = false;

  void onEnable() override { startRoutine("CheckIfAlive"); }

  host::ResumableRoutine CheckIfAlive() {
    co_await host::wait_seconds(0.5f);
    while (object().component<host::ParticleSystem>()->isAliveWithChildren()) co_await host::wait_seconds(0.5f);
    if (OnlyDeactivate) object().setActive(false);
    else scenes().destroy(object());
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<AutoDestruct>("AutoDestruct")
        .field("OnlyDeactivate", &AutoDestruct::OnlyDeactivate)
        .routine("CheckIfAlive", &AutoDestruct::CheckIfAlive);
  }
};

}  // namespace effects
