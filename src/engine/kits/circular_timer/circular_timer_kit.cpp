#include "engine/kits/circular_timer/circular_timer_kit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

void EngineCircularTimer::onFrame() {
  if (elapsed < duration) finished_ = false;  // reset or given more time: may finish again
  if (paused) return;
  elapsed += time().frameDelta();
  if (elapsed < duration) return;
  elapsed = duration;
  paused = true;
  if (finished_) return;
  finished_ = true;
  if (!onFinished.empty()) host().ui->invoke(onFinished, std::nullopt);
}

void EngineCircularTimer::draw(float elapsedShown) {
  fill_ = duration > 0 ? std::clamp(1.0f - elapsedShown / duration, 0.0f, 1.0f) : 0.0f;
  // Whole seconds left, rounded up, as plain decimal text.
  const float left = std::max(0.0f, duration - elapsedShown);
  text_ = fmt::format("{}", static_cast<int64_t>(std::ceil(std::min(left, 2.0e9f))));
}

void EngineCircularTimer::resetDisplay() { draw(0.0f); }
void EngineCircularTimer::refreshDisplay() { draw(elapsed); }

}  // namespace engine
