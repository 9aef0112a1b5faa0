#include "sample/register.h"

#include "sample/path_mover.h"
#include "sample/turret.h"

namespace sample {

void registerSampleScripts(host::ScriptRegistry& r) {
  r.add<Turret>("Turret")
      .field("projectiles", &Turret::projectiles)
      .field("target", &Turret::target)
      .field("interval", &Turret::interval)
      .field("muzzle", &Turret::muzzle);
  r.add<PathMover>("PathMover").field("points", &PathMover::points).field("speed", &PathMover::speed);
}

}  // namespace sample
