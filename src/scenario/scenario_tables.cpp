#include <cmath>

#include <fmt/format.h>

#include "engine/project/json_numbers.h"
#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/session.h"

namespace engine {

using nlohmann::json;

namespace {

template <class Kind>
std::vector<Kind> join(std::initializer_list<std::span<const Kind>> lists) {
  std::vector<Kind> all;
  for (auto list : lists) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// Every step kind, in the order a step's members are tried: input steps end
// with the plain {"frames": N}, which any other step may also carry.
const std::vector<StepKind>& allSteps() {
  static const std::vector<StepKind> all = join<StepKind>({objectSteps(), physicsSteps(), characterSteps(), uiSteps(), adSteps(), inputSteps()});
  return all;
}

const std::vector<CheckKind>& allChecks() {
  static const std::vector<CheckKind> all = join<CheckKind>({runChecks(), objectChecks(), physicsChecks(), characterChecks(), uiChecks(), adChecks(),
                                                             animationChecks(), renderingChecks(), timerChecks()});
  return all;
}

}  // namespace

const StepKind* findStepKind(const json& step) {
  for (const StepKind& kind : allSteps())
    if (step.contains(kind.key)) return &kind;
  return nullptr;
}

const CheckKind* findCheckKind(std::string_view name) {
  for (const CheckKind& kind : allChecks())
    if (kind.name == name) return &kind;
  return nullptr;
}

std::vector<std::string_view> stepKindKeys() {
  std::vector<std::string_view> keys;
  for (const StepKind& kind : allSteps()) keys.push_back(kind.key);
  return keys;
}

std::vector<std::string_view> checkKindNames() {
  std::vector<std::string_view> names;
  for (const CheckKind& kind : allChecks()) names.push_back(kind.name);
  return names;
}

bool ScenarioReader::allowOnly(const json& obj, const std::string& where, std::initializer_list<std::string_view> allowed) {
  bool ok = true;
  for (auto& [k, v] : obj.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || k == a;
    if (!known) {
      problem(where, fmt::format("unknown member `{}`", k));
      ok = false;
    }
  }
  return ok;
}

bool ScenarioReader::text(const json& step, const char* key, const std::string& where) {
  if (!step.contains(key) || !step[key].is_string() || step[key].get<std::string>().empty()) {
    problem(where, fmt::format("`{}` expects a non-empty text", key));
    return false;
  }
  return true;
}

std::optional<host::Vec3> ScenarioReader::vec3(const json& v, const std::string& where) {
  if (!isVec3Json(v)) {
    problem(where, fmt::format("expects [x, y, z], found {}", v.dump()));
    return std::nullopt;
  }
  return vec3FromJson(v);
}

std::optional<std::vector<host::Key>> ScenarioReader::keys(const json& v, const std::string& where) {
  std::vector<host::Key> out;
  auto one = [&](const json& k) {
    auto key = k.is_string() ? host::keyFromName(k.get<std::string>()) : std::nullopt;
    if (!key) {
      problem(where, fmt::format("expects a key \"A\"..\"Z\" or \"0\"..\"9\", found {}", k.dump()));
      return false;
    }
    out.push_back(*key);
    return true;
  };
  if (v.is_array()) {
    if (v.empty()) problem(where, "expects at least one key");
    for (auto& k : v)
      if (!one(k)) return std::nullopt;
  } else if (!one(v)) {
    return std::nullopt;
  }
  return out;
}

void ScenarioReader::mapOf(const json& v, const std::string& at, bool (*ok)(const json&), const char* shape) {
  if (!v.is_object()) return problem(at, "expects an object {PATH: ...}");
  for (auto& [p, x] : v.items())
    if (!ok(x)) problem(at + "[\"" + p + "\"]", fmt::format("expects {}, found {}", shape, x.dump()));
}

void readAxisValues(const json& axes, const std::string& at, ScenarioReader& r) {
  if (!axes.is_object()) return r.problem(at, "expects {NAME: VALUE, ...}");
  for (auto& [name, v] : axes.items())
    if (name.empty() || !v.is_number() || v.get<double>() < -1 || v.get<double>() > 1)
      r.problem(at + "[\"" + name + "\"]", fmt::format("expects a named value from -1 to 1, found {}", v.dump()));
}

bool isDigestJson(const json& v) {
  return v.is_string() && v.get_ref<const std::string&>().size() == 8 &&
         v.get_ref<const std::string&>().find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool isVec3Json(const json& v) {
  return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
}

bool isInt32Json(const json& v) {
  int32_t ignored = 0;
  return files::readInt32(v, ignored) == files::IntReading::Ok;
}

host::Vec3 vec3FromJson(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

std::vector<host::Key> stepKeys(const json& v) {
  std::vector<host::Key> out;
  for (const json& k : v.is_array() ? v : json::array({v}))
    if (auto key = host::keyFromName(k.get<std::string>())) out.push_back(*key);
  return out;
}

bool sameWithinTolerance(const json& expected, const json& found) {
  if (expected.is_number() && found.is_number())
    return std::abs(expected.get<double>() - found.get<double>()) <= kScenarioTolerance;
  if (expected.is_array() && found.is_array()) {
    if (expected.size() != found.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!sameWithinTolerance(expected[i], found[i])) return false;
    return true;
  }
  return expected == found;
}

ScenarioRun::ScenarioRun(Session& s, ScenarioOutcome& outcome) : session(s), world(s.world()), outcome_(outcome) {}

void ScenarioRun::fail(const std::string& what) {
  outcome_.passed = false;
  outcome_.failures.push_back(fmt::format("frame {}: {}{}", world.clock().frameCount(), place_, what));
}

void ScenarioRun::takeRecentLog() {
  previousExpectFrame_ = expectFrame_;
  expectFrame_ = world.clock().frameCount();
  const auto& lines = session.log().lines();
  recent_.clear();
  for (size_t i = logMark_; i < lines.size(); ++i) recent_.push_back(lines[i].formatted());
  logMark_ = lines.size();
}

EngineObject* ScenarioRun::object(std::string_view check, const std::string& path) {
  EngineObject* o = world.scene().findPath(path);
  if (!o) fail(fmt::format("{}: expected an object \"{}\", found none", check, path));
  return o;
}

void ScenarioRun::compare(std::string_view check, const std::string& path, const json& want, const json& found) {
  if (!sameWithinTolerance(want, found))
    fail(fmt::format("{}: expected \"{}\" {}, found {}", check, path, want.dump(), found.dump()));
}

}  // namespace engine
