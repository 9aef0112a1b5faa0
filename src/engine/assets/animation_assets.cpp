#include "engine/assets/animation_assets.h"

#include <algorithm>

namespace engine {

float EngineCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  if (!a.outTangent && !b.inTangent) return a.value + (b.value - a.value) * s;
  const float slope = (b.value - a.value) / span;
  const float m0 = a.outTangent.value_or(slope), m1 = b.inTangent.value_or(slope);
  const float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * m0 + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * span * m1;
}

}  // namespace engine
