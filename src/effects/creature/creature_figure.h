#pragma once
// Poses the creature's figure: the objects named Body, Head, Tail, LegFL,
// LegFR, LegBL and LegBR under its own object, seen from the side with the
// head towards +x. After each animation update it takes the pose that the
// animator's state leads to (the longest of the poses' state-name endings
// that the state's name ends with) and strides while "Move" is above 0.
#include <array>

#include "host/animation.h"
#include "host/component.h"
#include "host/registry.h"

namespace effects {

class CreatureFigure : public host::SceneScript {
 public:
  enum class Pose { Stand, Aggressive, Sit, Lay, Consume, Walk };

  void onFirstFrame() override;
  void onAfterFrame() override;

  // The pose a state of that name leads to; standing when none matches.
  static Pose PoseOf(std::string_view state);

  static void describe(host::ScriptRegistry& r) { r.add<CreatureFigure>("CreatureFigure"); }

 private:
  enum Part { Body, Head, Tail, LegFL, LegFR, LegBL, LegBR, kParts };
  host::Ref<host::Animator> anim_;
  std::array<host::Ref<host::SceneObject>, kParts> parts_;
};

}  // namespace effects
