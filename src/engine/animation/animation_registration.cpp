#include "engine/animation/animation_registration.h"

#include "engine/animation/animator.h"

namespace engine {

void registerAnimationComponents(host::ScriptRegistry& registry) {
  registry.add<EngineAnimator>("Animator", false)
      .field("controller", &host::Animator::controller)
      .field("leftHand", &host::Animator::leftHand)
      .field("rightHand", &host::Animator::rightHand);
}

}  // namespace engine
