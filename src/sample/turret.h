#pragma once
// The sample game's turret: every `interval` seconds it copies the next of
// its projectile templates at its muzzle and aims the copy at `target`.
#include <cstdint>
#include <vector>

#include "host/component.h"
#include "host/registry.h"

namespace sample {

class Turret : public host::SceneScript {
 public:
  std::vector<host::TemplateRef> projectiles;  // fired in turn
  host::Ref<host::SceneObject> target;
  float interval = 2.0f;     // seconds between shots, the first after one interval
  host::Vec3 muzzle{0, 1, 0};  // in the turret's own frame

  void onFrame() override;

  static void describe(host::ScriptRegistry& r) {
    r.add<Turret>("Turret")
        .field("projectiles", &Turret::projectiles)
        .field("target", &Turret::target)
        .field("interval", &Turret::interval)
        .field("muzzle", &Turret::muzzle);
  }

 private:
  float sinceShot_ = 0;
  int32_t next_ = 0;
};

}  // namespace sample
