#pragma once
// A creature's pose animator. Each pose command only records the requested
// pose; the next frame's pose step cross-fades the creature's animator into
// the transition state for (pose it is in, pose requested). Pressing the
// same pose button again plays the alternative animation named on that
// button's label. The walk button steps the "Move" parameter between 1 and 5.
#include <cstdint>
#include <string>

#include "host/animation.h"
#include "host/component.h"
#include "host/registry.h"

namespace effects {

class Animate : public host::SceneScript {
 public:
  host::Ref<host::Animator> anim;
  std::string AnimatorName;
  int32_t Move = 0;
  int32_t Pose = 0;
  int32_t CurrentPose = 0;
  bool ChangePose = false;
  bool StateChangeComplete = true;
  std::string CurrentButtonPressed = "Stand";
  host::Ref<host::SceneObject> AggressiveButton;
  host::Ref<host::SceneObject> LayButton;
  host::Ref<host::SceneObject> StandButton;
  host::Ref<host::SceneObject> SitButton;
  host::Ref<host::SceneObject> ConsumeButton;
  float CrossfadeVal = 0.25f;
  bool BackWards = false;

  void StandButtonClicked() { PoseCommand(0, "Stand", StandButton); }
  void AggressiveButtonClicked() { PoseCommand(1, "Aggressive", AggressiveButton); }
  void SitButtonClicked() { PoseCommand(2, "Sit", SitButton); }
  void LayButtonClicked() { PoseCommand(3, "Lay", LayButton); }
  void ConsumeButtonClicked() { PoseCommand(5, "Consume", ConsumeButton); }
  void WalkButtonClicked();

  void onFirstFrame() override;
  void onFrame() override;

  // The transition state name for (current, requested), or null for none.
  static const char* Transition(int32_t current, int32_t requested);

  static void describe(host::ScriptRegistry& r) {
    r.add<Animate>("Animate")
        .field("anim", &Animate::anim)
        .field("AnimatorName", &Animate::AnimatorName)
        .field("Move", &Animate::Move)
        .field("Pose", &Animate::Pose)
        .field("CurrentPose", &Animate::CurrentPose)
        .field("ChangePose", &Animate::ChangePose)
        .field("StateChangeComplete", &Animate::StateChangeComplete)
        .field("CurrentButtonPressed", &Animate::CurrentButtonPressed)
        .field("AggressiveButton", &Animate::AggressiveButton)
        .field("LayButton", &Animate::LayButton)
        .field("StandButton", &Animate::StandButton)
        .field("SitButton", &Animate::SitButton)
        .field("ConsumeButton", &Animate::ConsumeButton)
        .field("CrossfadeVal", &Animate::CrossfadeVal)
        .field("BackWards", &Animate::BackWards)
        .command("StandButtonClicked", &Animate::StandButtonClicked)
        .command("AggressiveButtonClicked", &Animate::AggressiveButtonClicked)
        .command("SitButtonClicked", &Animate::SitButtonClicked)
        .command("LayButtonClicked", &Animate::LayButtonClicked)
        .command("ConsumeButtonClicked", &Animate::ConsumeButtonClicked)
        .command("WalkButtonClicked", &Animate::WalkButtonClicked);
  }

 private:
  void PoseCommand(int32_t pose, const char* button, const host::Ref<host::SceneObject>& buttonObject);
  // Restores the previous button's label and rewinds its label changer.
  void ResetButtonNames();
};

}  // namespace effects
