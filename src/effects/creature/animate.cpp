/*
 * Turns pose and walk button presses into cross-fades on the creature's animator. A new press
 * stores the wanted pose and raises ChangePose; onFrame clears the flag, looks up the state for
 * the pair of poses and makes the wanted pose the current one. CurrentButtonPressed links the
 * presses: it tells a repeat from a new button and names the button whose label must be restored.
 */
#include "effects/creature/animate.h"

#include "effects/creature/change_button_text.h"
#include "host/int32.h"
#include "host/ui.h"

namespace effects {

namespace {

// Rows: the pose the creature is in; columns: the pose requested.
constexpr const char* kTransitions[6][6] = {
    {nullptr, "IdleToAggressive", "IdleToSit", "IdleToLay", nullptr, "IdleToConsume"},
    {"AggressiveToIdle", nullptr, "AggressiveToSitTrans", "AggressiveToLayTrans", "AggressiveToIdle", "AggressiveToEat"},
    {"SitToIdle", "SitToAggressiveTrans", nullptr, "SitToLay", "SitToIdle", "SitToEat"},
    {"LayToIdle", "LayToAggressiveTrans", "LayToSit", nullptr, "LayToIdle", "LayToEat"},
    {"Idle", "IdleToAggressive", "IdleToSit", "IdleToLay", nullptr, "IdleToConsume"},
    {"Idle", "IdleToAggressive", "IdleToSit", "IdleToLay", nullptr, "IdleToConsume"},
};

bool isPose(int32_t p) { return p >= 0 && p <= 5; }

host::Text& labelOf(const host::Ref<host::SceneObject>& button) {
  return *button->componentInChildren<host::Text>();
}

}  // namespace

// A pose outside 0 to 5 gives null, as does a pair with no transition; from 1 to 2 gives
// "AggressiveToSitTrans".
const char* Animate::Transition(int32_t current, int32_t requested) {
  if (!isPose(current) || !isPose(requested)) return nullptr;
  return kTransitions[current][requested];
}

void Animate::onFirstFrame() {
  AggressiveButton = scenes().find("Aggressive");
  LayButton = scenes().find("Lay");
  StandButton = scenes().find("Stand");
  SitButton = scenes().find("Sit");
  ConsumeButton = scenes().find("Consume");
  anim = object().component<host::Animator>();
  AnimatorName = anim->object().name();
  log().info("name " + AnimatorName);
}

void Animate::PoseCommand(int32_t pose, const char* button, const host::Ref<host::SceneObject>& buttonObject) {
  if (CurrentButtonPressed != button) {
    Pose = pose;
    ChangePose = true;
    // Runs while CurrentButtonPressed still names the previous button; after the assignment below
    // it would reset the new one.
    ResetButtonNames();
  } else {
    anim->crossFade(AnimatorName + labelOf(buttonObject).text, 0.5f);
  }
  Move = 0;
  anim->setFloat("Move", 0.0f);
  CurrentButtonPressed = button;
}

void Animate::WalkButtonClicked() {
  // From 0 with BackWards false, clicks give 1, 2, 3, 4, 5, then 4, 3, 2, 1 and 2 again.
  if (Move >= 5) {
    BackWards = true;
    Move = host::wrapAdd(Move, -1);
  } else if (BackWards) {
    Move = host::wrapAdd(Move, -1);
    if (Move == 1) BackWards = false;
  } else {
    Move = host::wrapAdd(Move, 1);
  }
  anim->setFloat("Move", static_cast<float>(Move));
  // Only entering the walk asks for a pose change; further clicks just alter Move.
  if (Pose != 4) {
    ChangePose = true;
    ResetButtonNames();
  }
  Pose = 4;
  CurrentButtonPressed = "Walk";
}

void Animate::ResetButtonNames() {
  host::Ref<host::SceneObject> button = scenes().find(CurrentButtonPressed);
  host::Text& label = labelOf(button);
  label.text = CurrentButtonPressed;
  log().info("change button name and it is now " + label.text);
  button->componentInChildren<ChangeButtonText>()->ValuetoGet = 0;
}

void Animate::onFrame() {
  if (!ChangePose) return;
  log().info("Change Pose");
  ChangePose = false;
  if (!isPose(CurrentPose)) return;
  // Null plays nothing, yet the pose still advances: 0 to 4 starts no fade, and leaving 4 for 2
  // then uses "IdleToSit".
  if (const char* transition = Transition(CurrentPose, Pose)) anim->crossFade(AnimatorName + transition, CrossfadeVal);
  CurrentPose = Pose;
}

}  // namespace effects
