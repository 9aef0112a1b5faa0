#include "player/platform_attach.h"

#include "host/collider.h"

namespace player {

void PlatformAttach::onTriggerEnter(host::Collider& other) {
  if (&other.object() != Player.get()) return;
  Player->transform().setParent(host::Ref<host::SceneObject>(&object()), true);
}

void PlatformAttach::onTriggerExit(host::Collider& other) {
  if (&other.object() != Player.get()) return;
  Player->transform().setParent({}, true);
}

}  // namespace player
