#include "engine/core/engine_components.h"

#include "engine/animation/animation_registration.h"
#include "engine/audio/audio_registration.h"
#include "engine/kits/character/character_registration.h"
#include "engine/kits/circular_timer/circular_timer_registration.h"
#include "engine/physics/physics_registration.h"
#include "engine/ui/ui_registration.h"
#include "engine/visibility/visibility_registration.h"

namespace engine {

// The order is the order `eightworlds classes` lists them in.
void registerEngineComponents(host::ScriptRegistry& registry) {
  registerPhysicsComponents(registry);
  registerCameraComponents(registry);
  registerAnimationComponents(registry);
  registerCircularTimerComponents(registry);
  registerCharacterComponents(registry);
  registerRendererComponents(registry);
  registerUiComponents(registry);
  registerAudioComponents(registry);
}

}  // namespace engine
