#include "effects/register.h"

#include "effects/path_mover.h"
#include "effects/projectile.h"
#include "effects/turret.h"

namespace effects {

void registerEffectScripts(host::ScriptRegistry& r) {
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
  r.add<Turret>("Turret")
      .field("projectiles", &Turret::projectiles)
      .field("target", &Turret::target)
      .field("interval", &Turret::interval)
      .field("muzzle", &Turret::muzzle);
  r.add<PathMover>("PathMover").field("points", &PathMover::points).field("speed", &PathMover::speed);
}

}  // namespace effects
