#include "app/registry_setup.h"

#include "ads/register.h"
#include "effects/register.h"
#include "engine/core/engine_components.h"
#include "menus/register.h"
#include "player/register.h"
#include "progress/register.h"
#include "sample/register.h"
#include "scores/register.h"

namespace app {

void registerAll(host::ScriptRegistry& registry) {
  engine::registerEngineComponents(registry);
  progress::registerProgressScripts(registry);
  scores::registerScoreScripts(registry);
  menus::registerMenuScripts(registry);
  player::registerPlayerScripts(registry);
  ads::registerAdScripts(registry);
  // The sample game's turret and path mover follow the projectile they fire.
  effects::registerProjectileScripts(registry);
  sample::registerSampleScripts(registry);
  effects::registerEffectScripts(registry);
}

}  // namespace app
