#pragma once
// The engine's animator: the state and parameters of a controller, hand
// goals, and a record of every play, cross-fade and parameter write.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/assets/animation_assets.h"

namespace engine {

struct AnimatorRecord {
  enum class Kind { Play, CrossFade, Float, Bool };
  Kind kind = Kind::Play;
  std::string name;  // the state or parameter
  float value = 0;   // cross-fade: the normalised duration; float: the value written; bool: 0 or 1
  int64_t frame = 0;  // the frame count when it was asked
};

class EngineAnimator final : public host::Animator {
 public:
  float getFloat(std::string_view name) const override;
  void setFloat(std::string_view name, float value) override;
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime) override;
  bool getBool(std::string_view name) const override;
  void setBool(std::string_view name, bool value) override;
  void play(std::string_view state) override;
  void crossFade(std::string_view state, float normalisedDuration) override;
  const std::string& currentState() const override;
  void setIKPositionWeight(host::AvatarIKGoal goal, float weight) override;
  float getIKPositionWeight(host::AvatarIKGoal goal) const override;
  void setIKPosition(host::AvatarIKGoal goal, host::Vec3 target) override;
  host::Vec3 getIKPosition(host::AvatarIKGoal goal) const override;

  // Called at the start of each physics tick.
  void clearIKWeights();
  // Every play, cross-fade and parameter write, in order.
  const std::vector<AnimatorRecord>& records() const { return records_; }
  // The parameter's value for checks; empty when the controller lacks it.
  const EngineController::Parameter* parameter(std::string_view name) const;

 private:
  struct Goal {
    float weight = 0;
    host::Vec3 target{0, 0, 0};
  };
  // Takes the controller's first state and start values when it changes.
  void syncController() const;
  template <class T>
  T* typed(std::string_view name, const char* kind) const;
  bool hasState(std::string_view state) const;
  void missing(const char* what, std::string_view name) const;
  void record(AnimatorRecord::Kind kind, std::string_view name, float value);

  mutable const host::AnimatorController* synced_ = nullptr;
  mutable std::string state_;
  mutable std::map<std::string, EngineController::Parameter, std::less<>> parameters_;
  std::vector<AnimatorRecord> records_;
  Goal goals_[2];
};

}  // namespace engine
