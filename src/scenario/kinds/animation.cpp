// Scenario checks on animators: cross-fades and immediate plays asked of
// them, their parameters and their hand goals.
#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

// Finds the animator at a scene path, or returns null so that the caller skips this entry and goes
// on with the next. An object without a matching Animator is recorded as a failure here, so
// callers add no message of their own.
EngineAnimator* animatorAt(std::string_view check, const std::string& path, ScenarioRun& run) {
  EngineObject* o = run.object(check, path);
  if (!o) return nullptr;
  auto* a = dynamic_cast<EngineAnimator*>(o->component<host::Animator>().get());
  if (!a) run.fail(fmt::format("{}: expected an Animator on \"{}\", found none", check, path));
  return a;
}

bool isStateList(const json& x) {
  if (!x.is_array()) return false;
  for (auto& s : x)
    if (!s.is_string()) return false;
  return true;
}

// Takes pairs such as ["Run", 0.25]. The size is tested before c[0] and c[1] are read. An empty
// list passes and expects no new cross-fades.
bool isCrossFadeList(const json& x) {
  if (!x.is_array()) return false;
  for (auto& c : x)
    if (!c.is_array() || c.size() != 2 || !c[0].is_string() || !c[1].is_number()) return false;
  return true;
}

// Each cross-fade is reported once: by the first `crossfades` check of its animator after it.
void checkCrossFades(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineAnimator* a = animatorAt("crossfades", path, run);
    if (!a) continue;
    // A reference, so the assignment below moves the run's own mark for this animator. With seen
    // at 3 and 5 records, only records 3 and 4 are looked at, and the mark becomes 5.
    size_t& seen = run.seen(a);
    json found = json::array();
    for (size_t i = seen; i < a->records().size(); ++i)
      if (a->records()[i].kind == AnimatorRecord::Kind::CrossFade)
        found.push_back(json::array({a->records()[i].name, a->records()[i].value}));
    // Moves past records of every kind before the comparison, so a mismatch is not carried into
    // the next check.
    seen = a->records().size();
    run.compare("crossfades", path, want, found);
  }
}

void checkPlays(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineAnimator* a = animatorAt("plays", path, run);
    if (!a) continue;
    json found = json::array();
    // Selects by frame and leaves the cross-fade mark alone, so the two checks do not disturb each
    // other. A play on the previous expect's own frame is left out.
    for (const AnimatorRecord& r : a->records())
      if (r.kind == AnimatorRecord::Kind::Play && r.frame > run.previousExpectFrame()) found.push_back(r.name);
    run.compare("plays", path, want, found);
  }
}

// Accepts true or false, a number, or a pair of numbers as a range. Whether that suits the
// parameter's actual type is settled in checkParameters, where the animator is known.
bool isParameterMap(const json& x) {
  if (!x.is_object()) return false;
  for (auto& [name, want] : x.items()) {
    const bool range = want.is_array() && want.size() == 2 && want[0].is_number() && want[1].is_number();
    if (!want.is_boolean() && !want.is_number() && !range) return false;
  }
  return true;
}

void checkParameters(const json& v, ScenarioRun& run) {
  for (auto& [path, wants] : v.items()) {
    EngineAnimator* a = animatorAt("animator", path, run);
    if (!a) continue;
    for (auto& [name, want] : wants.items()) {
      const EngineController::Parameter* p = a->parameter(name);
      if (!p) {
        run.fail(fmt::format("animator: expected \"{}\" to have a parameter \"{}\", it has none", path, name));
      } else if (const bool* b = std::get_if<bool>(p)) {
        // A bool parameter matches only true or false; an expected 1 fails even when the parameter
        // is true.
        if (!want.is_boolean() || *b != want.get<bool>())
          run.fail(fmt::format("animator: expected \"{}\" parameter \"{}\" {}, found {}", path, name, want.dump(), *b));
      } else {
        // Whatever is not a bool is read as a float, and std::get throws on another alternative,
        // so a further parameter type would need its own branch.
        const double f = std::get<float>(*p);
        // A range includes both ends and is widened by the tolerance: [1, 2] accepts values from 1
        // - kScenarioTolerance to 2 + kScenarioTolerance. A single number uses the same-value
        // comparison, and true or false fails.
        const bool ok = want.is_array() ? f >= want[0].get<double>() - kScenarioTolerance && f <= want[1].get<double>() + kScenarioTolerance
                                        : want.is_number() && sameWithinTolerance(want, f);
        if (!ok) run.fail(fmt::format("animator: expected \"{}\" parameter \"{}\" {}, found {}", path, name, want.dump(), f));
      }
    }
  }
}

std::optional<host::AvatarIKGoal> goalNamed(std::string_view name) {
  if (name == "LeftHand") return host::AvatarIKGoal::LeftHand;
  if (name == "RightHand") return host::AvatarIKGoal::RightHand;
  return std::nullopt;
}

bool isGoalMap(const json& x) {
  if (!x.is_object()) return false;
  for (auto& [goal, want] : x.items()) {
    if (!goalNamed(goal) || !want.is_object()) return false;
    for (auto& [member, value] : want.items()) {
      // Each accepted member continues the loop; a known name with a wrong value falls through to
      // the same refusal as an unknown name.
      if (member == "weight" && value.is_number()) continue;
      if (member == "target" && value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
          value[2].is_number())
        continue;
      return false;
    }
  }
  return true;
}

void checkGoals(const json& v, ScenarioRun& run) {
  for (auto& [path, goals] : v.items()) {
    EngineAnimator* a = animatorAt("ik", path, run);
    if (!a) continue;
    for (auto& [goal, want] : goals.items()) {
      // Dereferenced untested, because isGoalMap admits only names that goalNamed knows.
      const host::AvatarIKGoal g = *goalNamed(goal);
      // Weight and target are compared separately, so leaving one out leaves it unchecked.
      if (want.contains("weight")) run.compare("ik", path + " " + goal + " weight", want["weight"], a->getIKPositionWeight(g));
      if (want.contains("target")) {
        const host::Vec3 t = a->getIKPosition(g);
        run.compare("ik", path + " " + goal + " target", want["target"], json::array({t.x, t.y, t.z}));
      }
    }
  }
}

// Each row pairs a check's name with its reader and its runner. The runners index into the values
// without testing them, so loosening a predicate here calls for a matching change in its runner.
const CheckKind kAnimationChecks[] = {
    {"crossfades", [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, isCrossFadeList, "[[STATE, DURATION], ...]"); },
     checkCrossFades},
    {"plays", [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, isStateList, "[STATE, ...]"); }, checkPlays},
    {"animator", [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, isParameterMap, "{PARAMETER: NUMBER, [LOW, HIGH] or BOOL}");
     },
     checkParameters},
    {"ik", [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, isGoalMap, "{\"LeftHand\" or \"RightHand\": {\"weight\": W, \"target\": [X, Y, Z]}}");
     },
     checkGoals},
};

}  // namespace

// The span views an array with static storage, so it stays valid after the call.
std::span<const CheckKind> animationChecks() { return kAnimationChecks; }

}  // namespace engine
