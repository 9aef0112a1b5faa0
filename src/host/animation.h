#pragma once
// Animation as scripts see it: animators driven by a controller asset,
// animation curves, and the hand goals arms are posed toward.
#include <string>
#include <string_view>

#include "host/asset.h"
#include "host/component.h"

namespace host {

// A float-to-float curve of the project.
class AnimationCurve : public Asset {
 public:
  virtual float evaluate(float time) const = 0;  // the curve's value at `time`
};

// The states and parameters an animator runs on.
class AnimatorController : public Asset {};

// The member of the project's `assets` each kind lives under.
template <>
struct AssetKind<AnimationCurve> {
  static constexpr const char* member = "curves";
};
template <>
struct AssetKind<AnimatorController> {
  static constexpr const char* member = "animatorControllers";
};

// The hand a goal poses.
enum class AvatarIKGoal { LeftHand, RightHand };

// Plays the states of its controller. A state or parameter the controller
// lacks is one error line naming the object and the name; nothing changes.
class Animator : public Component {
 public:
  Ref<AnimatorController> controller;  // the states and parameters it runs on
  Ref<SceneObject> leftHand;   // the hand bones, where the animation puts them
  Ref<SceneObject> rightHand;

  // A float parameter's value (0 for one the controller lacks).
  virtual float getFloat(std::string_view name) const = 0;
  virtual void setFloat(std::string_view name, float value) = 0;  // at once
  // Moves toward `value` with `dampTime` as time constant:
  // current = value + (current - value) * exp(-deltaTime / dampTime).
  virtual void setFloat(std::string_view name, float value, float dampTime, float deltaTime) = 0;
  // A bool parameter's value (false for one the controller lacks).
  virtual bool getBool(std::string_view name) const = 0;
  virtual void setBool(std::string_view name, bool value) = 0;
  // Switches to the state at once, without a cross-fade.
  virtual void play(std::string_view state) = 0;
  // Blends into the state over `normalisedDuration` of the state's length.
  virtual void crossFade(std::string_view state, float normalisedDuration) = 0;
  virtual const std::string& currentState() const = 0;  // the state it is in

  // Hand goals: a weight in [0, 1] and a world target, 0 and (0, 0, 0) at
  // first; every physics tick sets both weights back to 0 before its handlers run.
  virtual void setIKPositionWeight(AvatarIKGoal goal, float weight) = 0;
  virtual float getIKPositionWeight(AvatarIKGoal goal) const = 0;
  virtual void setIKPosition(AvatarIKGoal goal, Vec3 target) = 0;  // world
  virtual Vec3 getIKPosition(AvatarIKGoal goal) const = 0;
  // The hand bone of a goal (may be empty).
  Ref<SceneObject> handBone(AvatarIKGoal goal) const { return goal == AvatarIKGoal::LeftHand ? leftHand : rightHand; }
};

}  // namespace host
