#pragma once
// A world with the effect scripts registered, and helpers to read what the
// engine's animator, renderers and audio sources were asked to do.
#include <string>
#include <vector>

#include "effects/register.h"
#include "engine/animation/animator.h"
#include "support/world_fixture.h"

namespace effectstest {

class EffectsFixture : public enginetest::WorldFixture {
 public:
  EffectsFixture() { effects::registerEffectScripts(registry); }

  static nlohmann::json ref(const std::string& path) { return {{"ref", path}}; }
  static nlohmann::json ref(const std::string& path, const std::string& component) {
    return {{"ref", path}, {"component", component}};
  }
  static engine::FrameInput keys(std::initializer_list<host::Key> pressed, std::initializer_list<host::Key> held = {}) {
    engine::FrameInput in;
    for (host::Key k : pressed) in.pressed.set(static_cast<size_t>(k));
    for (host::Key k : held) in.held.set(static_cast<size_t>(k));
    return in;
  }
  engine::EngineAnimator& animatorAt(std::string_view path) {
    return dynamic_cast<engine::EngineAnimator&>(*at(path).component<host::Animator>());
  }
  // Cross-fades asked of the animator since the last call, as "STATE DURATION".
  std::vector<std::string> crossFades(std::string_view path) {
    std::vector<std::string> out;
    const auto& records = animatorAt(path).records();
    for (size_t& i = seen_[std::string(path)]; i < records.size(); ++i)
      if (records[i].kind == engine::AnimatorRecord::Kind::CrossFade)
        out.push_back(records[i].name + " " + std::to_string(records[i].value).substr(0, 4));
    return out;
  }
  // Error lines written since the last call to lines().
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& line : lines())
      if (line.rfind("error:", 0) == 0) out.push_back(line);
    return out;
  }

 private:
  std::map<std::string, size_t> seen_;
};

}  // namespace effectstest
