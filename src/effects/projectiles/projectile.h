#pragma once
// A projectile that flies at its target straight, homing or on a ballistic
// arc, and explodes when the target is gone, when it falls too low, when its
// timer runs out or when it hits the player, whom it knocks back.
#include <cstdint>

#include "host/component.h"
#include "host/registry.h"

namespace effects {

enum class TurretType : int32_t { Single = 1, Dual = 2, Catapult = 3 };

class Projectile : public host::SceneScript {
 public:
  TurretType type = TurretType::Single;
  host::Ref<host::SceneObject> target;
  bool lockOn = false;
  float speed = 1.0f;
  float turnSpeed = 1.0f;  // radians per second
  bool catapult = false;
  float knockBack = 0.1f;
  float boomTimer = 1.0f;
  host::TemplateRef explosion;

  // Copies the explosion where the projectile is and removes the projectile.
  void Explosion();
  // The launch velocity that reaches `target` from `origen` after `time` seconds.
  host::Vec3 CalculateCatapult(host::Vec3 target, host::Vec3 origen, float time) const;

  void onFirstFrame() override;
  void onFrame() override;
  void onTriggerEnter(host::Collider& other) override;

  static void describe(host::ScriptRegistry& r) {
    using P = Projectile;
    r.add<P>("Projectile")
        .field("type", &P::type, {"Single", "Dual", "Catapult"}, 1)
        .field("target", &P::target)
        .field("lockOn", &P::lockOn)
        .field("speed", &P::speed)
        .field("turnSpeed", &P::turnSpeed)
        .field("catapult", &P::catapult)
        .field("knockBack", &P::knockBack)
        .field("boomTimer", &P::boomTimer)
        .field("explosion", &P::explosion)
        .command("Explosion", &P::Explosion);
  }
};

}  // namespace effects
