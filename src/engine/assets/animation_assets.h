#pragma once
// Animation assets of the project: curves and animator controllers.
#include <map>
#include <string>
#include <vector>

#include "engine/project/asset_descs.h"
#include "host/animation.h"

namespace engine {

// Linear between keys, the first or last value outside them, 0 without
// keys; a segment whose end keys carry tangents is a cubic Hermite segment
// (a tangent left out counts as the segment's straight slope).
class EngineCurve final : public host::AnimationCurve {
 public:
  using Key = CurveKey;
  EngineCurve(std::string name, std::vector<Key> keys) : name_(std::move(name)), keys_(std::move(keys)) {}
  const std::string& name() const override { return name_; }
  float evaluate(float time) const override;

 private:
  std::string name_;
  std::vector<Key> keys_;  // times increasing
};

class EngineController final : public host::AnimatorController {
 public:
  using Parameter = ControllerDesc::Parameter;
  EngineController(std::string name, std::vector<std::string> states, std::map<std::string, Parameter, std::less<>> parameters)
      : name_(std::move(name)), states_(std::move(states)), parameters_(std::move(parameters)) {}
  const std::string& name() const override { return name_; }
  const std::vector<std::string>& states() const { return states_; }  // the first is where an animator starts
  const std::map<std::string, Parameter, std::less<>>& parameters() const { return parameters_; }  // start values

 private:
  std::string name_;
  std::vector<std::string> states_;
  std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace engine
