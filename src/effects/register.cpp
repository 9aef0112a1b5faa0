#include "effects/register.h"

#include "effects/projectiles/projectile.h"
#include "effects/creature/animate.h"
#include "effects/lifetime/auto_destruct.h"
#include "effects/lifetime/cam_cull_dissolve.h"
#include "effects/creature/change_button_text.h"
#include "effects/sprite_demo/demo.h"
#include "effects/ambient/floating_sway.h"
#include "effects/timers/edit_mode.h"
#include "effects/timers/game_manager.h"
#include "effects/ambient/simple_bounce_rot.h"

namespace effects {

void registerProjectileScripts(host::ScriptRegistry& r) {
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

void registerEffectScripts(host::ScriptRegistry& r) {
  r.add<Animate>("Animate")
      .field("anim", &Animate::anim)
      .field("AnimatorName", &Animate::AnimatorName)
      .field("Move", &Animate::Move)
      .field("Pose", &Animate::Pose)
      .field("CurrentPose", &Animate::CurrentPose)
      .field("ChangePose", &Animate::ChangePose)
      .field("StateChangeComplete", &Animate::StateChangeComplete)
      .field("CurrentButtonPressed", &Animate::CurrentButtonPressed)
      .field("AggressiveButton", &Animate::AggressiveButton)
      .field("LayButton", &Animate::LayButton)
      .field("StandButton", &Animate::StandButton)
      .field("SitButton", &Animate::SitButton)
      .field("ConsumeButton", &Animate::ConsumeButton)
      .field("CrossfadeVal", &Animate::CrossfadeVal)
      .field("BackWards", &Animate::BackWards)
      .command("StandButtonClicked", &Animate::StandButtonClicked)
      .command("AggressiveButtonClicked", &Animate::AggressiveButtonClicked)
      .command("SitButtonClicked", &Animate::SitButtonClicked)
      .command("LayButtonClicked", &Animate::LayButtonClicked)
      .command("ConsumeButtonClicked", &Animate::ConsumeButtonClicked)
      .command("WalkButtonClicked", &Animate::WalkButtonClicked);
  r.add<ChangeButtonText>("ChangeButtonText")
      .field("ValuetoGet", &ChangeButtonText::ValuetoGet)
      .field("AnimationNames", &ChangeButtonText::AnimationNames)
      .field("AnimationSelected", &ChangeButtonText::AnimationSelected)
      .command("ChangeText", &ChangeButtonText::ChangeText);

  r.add<FloatingSway>("FloatingSway")
      .field("Enabled", &FloatingSway::Enabled)
      .field("Speed", &FloatingSway::Speed)
      .field("TravelDistance", &FloatingSway::TravelDistance)
      .field("X", &FloatingSway::X)
      .field("Y", &FloatingSway::Y)
      .field("Z", &FloatingSway::Z);
  r.add<SimpleBounceRot>("SimpleBounceRot")
      .field("rotSpeed", &SimpleBounceRot::rotSpeed)
      .field("timeAdjust", &SimpleBounceRot::timeAdjust);

  r.add<AutoDestruct>("AutoDestruct")
      .field("OnlyDeactivate", &AutoDestruct::OnlyDeactivate)
      .routine("CheckIfAlive", &AutoDestruct::CheckIfAlive);
  r.add<CamCullDissolve>("CamCullDissolve").field("m_objectToTrack", &CamCullDissolve::m_objectToTrack);

  r.add<GameManager>("GameManager")
      .field("circularTimers", &GameManager::circularTimers)
      .field("text", &GameManager::text)
      .command("StartTimer", &GameManager::StartTimer)
      .command("PauseTimer", &GameManager::PauseTimer)
      .command("StopTimer", &GameManager::StopTimer)
      .command("ResetTimer", &GameManager::ResetTimer)
      .command("DidFinishedTimer", &GameManager::DidFinishedTimer);
  r.add<EditMode>("EditMode");

  r.add<Demo>("Demo")
      .field("audioSource", &Demo::audioSource)
      .field("jumpSounds", &Demo::jumpSounds)
      .field("playerSprites", &Demo::playerSprites)
      .field("player", &Demo::player)
      .field("playerSpriteRenderer", &Demo::playerSpriteRenderer)
      .field("explosionSounds", &Demo::explosionSounds)
      .field("explosionSprites", &Demo::explosionSprites)
      .field("explosionSpriteRenderer", &Demo::explosionSpriteRenderer)
      .field("coinSounds", &Demo::coinSounds)
      .field("coinSprites", &Demo::coinSprites)
      .field("coinSpriteRenderer", &Demo::coinSpriteRenderer)
      .field("powerUpSounds", &Demo::powerUpSounds)
      .field("powerUpSprites", &Demo::powerUpSprites)
      .field("powerUpSpriteRenderer", &Demo::powerUpSpriteRenderer)
      .field("gameOverSounds", &Demo::gameOverSounds)
      .field("gameOverSprites", &Demo::gameOverSprites)
      .field("gameOverSpriteRenderer", &Demo::gameOverSpriteRenderer)
      .field("gameOverGo", &Demo::gameOverGo)
      .field("laserSounds", &Demo::laserSounds)
      .field("laserTemplate", &Demo::laserTemplate)
      .field("laserSpawnPosition", &Demo::laserSpawnPosition);
}

}  // namespace effects
