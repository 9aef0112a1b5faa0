#pragma once
// The sample game's moving platform: travels back and forth along its
// points (world positions) at `speed` units per second. With `carryOnly` it
// travels toward its last point only while it carries the player (an object
// tagged "Player" among its children), goes back to its first point while
// empty, and waits at either end.
#include <cstdint>
#include <vector>

#include "host/component.h"
#include "host/registry.h"

namespace sample {

class PathMover : public host::SceneScript {
 public:
  std::vector<host::Vec3> points;
  float speed = 1.0f;
  bool carryOnly = false;

  void onFrame() override;

  static void describe(host::ScriptRegistry& r) {
    r.add<PathMover>("PathMover").field("points", &PathMover::points).field("speed", &PathMover::speed)
        .field("carryOnly", &PathMover::carryOnly);
  }

 private:
  bool carrying() const;

  int32_t next_ = 0;
  int32_t step_ = 1;  // +1 along the points, -1 back
};

}  // namespace sample
