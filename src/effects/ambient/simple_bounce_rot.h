#pragma once
// Rocks its object about the world up axis: the angle follows a sine of the
// game time, so it stands still while the time scale is 0.
#include <cmath>

#include "host/component.h"
#include "host/registry.h"

namespace effects {

class SimpleBounceRot : public host::SceneScript {
 public:
  float rotSpeed = 2.0f;    // the swing is ±rotSpeed × 10 degrees
  float timeAdjust = 1.0f;  // radians of the sine per second

  void onFrame() override {
    const float angle = std::sin(time().gameTime() * timeAdjust) * (rotSpeed * 10.0f);
    transform().setRotation(glm::angleAxis(glm::radians(angle), host::Vec3(0, 1, 0)));
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<SimpleBounceRot>("SimpleBounceRot")
        .field("rotSpeed", &SimpleBounceRot::rotSpeed)
        .field("timeAdjust", &SimpleBounceRot::timeAdjust);
  }
};

}  // namespace effects
