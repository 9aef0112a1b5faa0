/*
 * Accumulates frame time while a target and templates are set, and fires at most one shot per
 * frame.
 */
#include "sample/turret.h"

#include "effects/projectiles/projectile.h"

namespace sample {

void Turret::onFrame() {
  if (projectiles.empty() || !target) return;
  sinceShot_ += time().frameDelta();
  if (sinceShot_ < interval) return;
  // Subtracting keeps the overshoot: with interval 2, a total of 2.1 leaves 0.1 toward the next
  // shot.
  sinceShot_ -= interval;
  const host::TemplateRef& which = projectiles[static_cast<size_t>(next_) % projectiles.size()];
  next_ = static_cast<int32_t>((static_cast<size_t>(next_) + 1) % projectiles.size());
  host::Ref<host::SceneObject> shot = scenes().copy(which, transform().transformPoint(muzzle), transform().rotation());
  if (!shot) return;
  if (auto projectile = shot->component<effects::Projectile>()) projectile->target = target;
}

}  // namespace sample
