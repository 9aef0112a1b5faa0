#pragma once
// Sways its object back and forth along one world axis, at constant speed,
// between its first-frame position and a point TravelDistance away.
#include "host/component.h"
#include "host/registry.h"

namespace effects {

class FloatingSway : public host::SceneScript {
 public:
  bool Enabled = true;
  float Speed = 1.0f;
  float TravelDistance = 0.05f;
  bool X = false;
  bool Y = false;
  bool Z = false;

  void onFirstFrame() override { startRoutine(Sway()); }

  // The sway loop: legs A to B and back, forever.
  host::ResumableRoutine Sway();
  // One leg: a linear move of 2 × time / Speed seconds that ends exactly on `end`.
  host::ResumableRoutine MoveObject(host::Transform& transform, host::Vec3 start, host::Vec3 end, float time);

  static void describe(host::ScriptRegistry& r) {
    r.add<FloatingSway>("FloatingSway")
        .field("Enabled", &FloatingSway::Enabled)
        .field("Speed", &FloatingSway::Speed)
        .field("TravelDistance", &FloatingSway::TravelDistance)
        .field("X", &FloatingSway::X)
        .field("Y", &FloatingSway::Y)
        .field("Z", &FloatingSway::Z);
  }

 private:
  host::Vec3 pointA{0, 0, 0};
  host::Vec3 pointB{0, 0, 0};
};

}  // namespace effects
