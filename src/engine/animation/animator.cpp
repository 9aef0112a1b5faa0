#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/scene_object.h"

namespace engine {

void EngineAnimator::syncController() const {
  const host::AnimatorController* now = controller.get();
  if (now == synced_) return;
  synced_ = now;
  state_.clear();
  parameters_.clear();
  if (auto* c = dynamic_cast<const EngineController*>(now)) {
    if (!c->states().empty()) state_ = c->states().front();
    parameters_.insert(c->parameters().begin(), c->parameters().end());
  }
}

void EngineAnimator::missing(const char* what, std::string_view name) const {
  const auto* o = dynamic_cast<const EngineObject*>(&object());
  host().log->error(fmt::format("Animator on \"{}\" has no {} \"{}\"", o ? pathOf(*o) : object().name(), what, name));
}

template <class T>
T* EngineAnimator::typed(std::string_view name, const char* kind) const {
  syncController();
  auto it = parameters_.find(name);
  if (it == parameters_.end() || !std::holds_alternative<T>(it->second)) {
    missing(kind, name);
    return nullptr;
  }
  return &std::get<T>(it->second);
}

void EngineAnimator::record(AnimatorRecord::Kind kind, std::string_view name, float value) {
  records_.push_back({kind, std::string(name), value, host().time->frameCount()});
}

const EngineController::Parameter* EngineAnimator::parameter(std::string_view name) const {
  syncController();
  auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : &it->second;
}

float EngineAnimator::getFloat(std::string_view name) const {
  const float* v = typed<float>(name, "float parameter");
  return v ? *v : 0.0f;
}

void EngineAnimator::setFloat(std::string_view name, float value) {
  if (float* v = typed<float>(name, "float parameter")) {
    *v = value;
    record(AnimatorRecord::Kind::Float, name, value);
  }
}

void EngineAnimator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  float* v = typed<float>(name, "float parameter");
  if (!v) return;
  // No damping time, or no time passed with one: reach or keep as the closed form says.
  if (dampTime > 0) *v = value + (*v - value) * std::exp(-deltaTime / dampTime);
  else *v = value;
  record(AnimatorRecord::Kind::Float, name, *v);
}

bool EngineAnimator::getBool(std::string_view name) const {
  const bool* v = typed<bool>(name, "bool parameter");
  return v && *v;
}

void EngineAnimator::setBool(std::string_view name, bool value) {
  if (bool* v = typed<bool>(name, "bool parameter")) {
    *v = value;
    record(AnimatorRecord::Kind::Bool, name, value ? 1.0f : 0.0f);
  }
}

bool EngineAnimator::hasState(std::string_view state) const {
  syncController();
  const auto* c = dynamic_cast<const EngineController*>(controller.get());
  if (c && std::find(c->states().begin(), c->states().end(), state) != c->states().end()) return true;
  missing("state", state);
  return false;
}

void EngineAnimator::play(std::string_view state) {
  if (!hasState(state)) return;
  state_ = state;
  record(AnimatorRecord::Kind::Play, state, 0);
}

void EngineAnimator::crossFade(std::string_view state, float normalisedDuration) {
  if (!hasState(state)) return;
  state_ = state;
  record(AnimatorRecord::Kind::CrossFade, state, normalisedDuration);
}

const std::string& EngineAnimator::currentState() const {
  syncController();
  return state_;
}

void EngineAnimator::setIKPositionWeight(host::AvatarIKGoal goal, float weight) {
  goals_[static_cast<int>(goal)].weight = weight >= 0 ? std::min(weight, 1.0f) : 0.0f;  // NaN counts as 0
}
float EngineAnimator::getIKPositionWeight(host::AvatarIKGoal goal) const { return goals_[static_cast<int>(goal)].weight; }
void EngineAnimator::setIKPosition(host::AvatarIKGoal goal, host::Vec3 target) { goals_[static_cast<int>(goal)].target = target; }
host::Vec3 EngineAnimator::getIKPosition(host::AvatarIKGoal goal) const { return goals_[static_cast<int>(goal)].target; }

void EngineAnimator::clearIKWeights() {
  for (Goal& g : goals_) g.weight = 0;
}

}  // namespace engine
