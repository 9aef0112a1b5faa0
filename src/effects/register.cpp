/*
 * Hands the registry to the effect classes' describe functions, with the projectile kept in a
 * function of its own so that callers can place it separately in the registration order.
 */
#include "effects/register.h"

#include "effects/ambient/floating_sway.h"
#include "effects/ambient/simple_bounce_rot.h"
#include "effects/creature/animate.h"
#include "effects/creature/change_button_text.h"
#include "effects/creature/creature_figure.h"
#include "effects/lifetime/auto_destruct.h"
#include "effects/lifetime/cam_cull_dissolve.h"
#include "effects/projectiles/projectile.h"
#include "effects/sprite_demo/demo.h"
#include "effects/timers/edit_mode.h"
#include "effects/timers/game_manager.h"

namespace effects {

void registerProjectileScripts(host::ScriptRegistry& r) { Projectile::describe(r); }

// A new effect class needs its describe call here; including its header alone registers nothing.
void registerEffectScripts(host::ScriptRegistry& r) {
  Animate::describe(r);
  ChangeButtonText::describe(r);
  CreatureFigure::describe(r);
  FloatingSway::describe(r);
  SimpleBounceRot::describe(r);
  AutoDestruct::describe(r);
  CamCullDissolve::describe(r);
  GameManager::describe(r);
  EditMode::describe(r);
  Demo::describe(r);
}

}  // namespace effects
