/*
 * Registers the countdown timer with the script registry; onFinished goes in through binding()
 * instead of field(), and the fill and text that the widget computes are not registered.
 */
#include "engine/kits/circular_timer/circular_timer_registration.h"

#include "engine/kits/circular_timer/circular_timer_kit.h"

namespace engine {

void registerCircularTimerComponents(host::ScriptRegistry& registry) {
  registry.add<EngineCircularTimer>("CircularTimer", false)
      .field("duration", &host::CircularTimer::duration)
      .field("paused", &host::CircularTimer::paused)
      .field("elapsed", &host::CircularTimer::elapsed)
      .field("afterImage", &host::CircularTimer::afterImage)
      .binding("onFinished", &host::CircularTimer::onFinished, std::nullopt);
}

}  // namespace engine
