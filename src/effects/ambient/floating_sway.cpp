#include "effects/ambient/floating_sway.h"

#include <algorithm>

namespace effects {

host::ResumableRoutine FloatingSway::Sway() {
  host::Transform& t = transform();
  pointA = t.position();
  const host::Vec3 axis = X ? host::Vec3(1, 0, 0) : Y ? host::Vec3(0, 1, 0) : host::Vec3(0, 0, 1);
  pointB = pointA + axis * TravelDistance;
  for (;;) {
    // While disabled every leg ends at once; wait a frame so the loop
    // never keeps the frame from ending.
    if (!Enabled) {
      co_await host::next_frame();
      continue;
    }
    co_await MoveObject(t, pointA, pointB, 3.0f);
    co_await MoveObject(t, pointB, pointA, 3.0f);
  }
}

host::ResumableRoutine FloatingSway::MoveObject(host::Transform& transform, host::Vec3 start, host::Vec3 end, float time) {
  if (!Enabled) co_return;
  float i = 0.0f;
  const float rate = Speed / time * 0.5f;
  do {
    i += this->time().frameDelta() * rate;
    transform.setPosition(start + (end - start) * std::clamp(i, 0.0f, 1.0f));
    co_await host::next_frame();
  } while (i < 1.0f);
}

}  // namespace effects
