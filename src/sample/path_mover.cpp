#include "sample/path_mover.h"

#include <algorithm>

namespace sample {

bool PathMover::carrying() const {
  const host::Transform& t = transform();
  for (int32_t i = 0; i < t.childCount(); ++i)
    if (t.child(i)->hasTag("Player")) return true;
  return false;
}

void PathMover::onFrame() {
  const int32_t count = static_cast<int32_t>(points.size());
  if (count < 2) return;
  if (carryOnly) {
    const int32_t want = carrying() ? 1 : -1;
    if (want != step_) {
      // Turns back toward the point it came from.
      next_ = std::clamp(next_ - step_, 0, count - 1);
      step_ = want;
    }
  }
  float travel = speed * time().frameDelta();
  host::Transform& t = transform();
  // Turns at the ends; a long frame may pass several points.
  for (int32_t guard = 0; travel > 0 && guard < 2 * count; ++guard) {
    const host::Vec3 goal = points[static_cast<size_t>(next_)];
    const host::Vec3 toGoal = goal - t.position();
    const float distance = glm::length(toGoal);
    if (distance > travel) {
      t.setPosition(t.position() + toGoal * (travel / distance));
      return;
    }
    t.setPosition(goal);
    travel -= distance;
    if (next_ + step_ < 0 || next_ + step_ >= count) {
      if (carryOnly) return;  // waits at the end
      step_ = -step_;
    }
    next_ += step_;
  }
}

}  // namespace sample
