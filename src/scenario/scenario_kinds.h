#pragma once
// The kinds of scenario steps and checks. Each subsystem writes its own
// beside its code; scenario_tables.cpp lists them all in one table.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/project/diagnostics.h"
#include "engine/project/scene_desc.h"
#include "engine/core/input_state.h"
#include "host/keys.h"
#include "host/math.h"
#include "host/object.h"

namespace engine {

class EngineObject;
class Session;
class World;
struct ScenarioOutcome;

// Collects the problems found while reading a scenario file.
class ScenarioReader {
 public:
  explicit ScenarioReader(std::string file) : report_{std::move(file), &problems_, {}} {}
  ScenarioReader(const ScenarioReader&) = delete;  // report_ points at problems_
  ScenarioReader& operator=(const ScenarioReader&) = delete;

  const std::string& file() const { return report_.file; }
  std::vector<Diagnostic>& problems() { return problems_; }
  void problem(const std::string& where, const std::string& what) { report_.add(where, what); }

  // Reports every member of `obj` not in `allowed`.
  bool allowOnly(const nlohmann::json& obj, const std::string& where, std::initializer_list<std::string_view> allowed);
  // A non-empty text member `key` of `step`.
  bool text(const nlohmann::json& step, const char* key, const std::string& where);
  std::optional<host::Vec3> vec3(const nlohmann::json& v, const std::string& where);
  std::optional<std::vector<host::Key>> keys(const nlohmann::json& v, const std::string& where);
  // A check's value {PATH: X} whose every X passes `ok`; `shape` describes X.
  void mapOf(const nlohmann::json& v, const std::string& at, bool (*ok)(const nlohmann::json&), const char* shape);

 private:
  std::vector<Diagnostic> problems_;
  files::Reporter report_;
};

// What steps and checks see while a scenario plays.
class ScenarioRun {
 public:
  ScenarioRun(Session& session, ScenarioOutcome& outcome);

  Session& session;
  World& world;

  // Records a failure in the current frame, after the current place.
  void fail(const std::string& what);
  void setPlace(std::string place) { place_ = std::move(place); }

  // The log lines written since the previous `expect` step.
  const std::vector<std::string>& recentLog() const { return recent_; }
  void takeRecentLog();
  // The frame count at the previous `expect` step (-1 before the first):
  // what happened in later frames is new to this one.
  int64_t previousExpectFrame() const { return previousExpectFrame_; }

  // The object at `path`, or a failure "CHECK: expected an object ..." and null.
  EngineObject* object(std::string_view check, const std::string& path);
  // Fails "CHECK: expected "PATH" WANT, found FOUND" unless they match within the tolerance.
  void compare(std::string_view check, const std::string& path, const nlohmann::json& want, const nlohmann::json& found);

  // How many entries of a growing record (one-shots played, cross-fades
  // asked) earlier checks have already read; keyed by the record.
  size_t& seen(const void* record) { return seen_[record]; }

  // The object a `move` step found in its first frame.
  host::Ref<host::SceneObject> moving;

  // The primary pointer, carried from one pointer step to the next.
  host::Vec2 pointer{0, 0};
  bool pointerHeld = false;
  // The input axes, carried from one `axes` step to the next.
  std::map<std::string, float, std::less<>> axes;

 private:
  ScenarioOutcome& outcome_;
  std::string place_;
  size_t logMark_ = 0;
  int64_t previousExpectFrame_ = -1;
  int64_t expectFrame_ = -1;
  std::vector<std::string> recent_;
  std::map<const void*, size_t> seen_;
};

// Numbers in checks compare within this.
inline constexpr double kScenarioTolerance = 1e-4;
bool sameWithinTolerance(const nlohmann::json& expected, const nlohmann::json& found);
// Input axes {NAME: VALUE}, each value from -1 to 1.
void readAxisValues(const nlohmann::json& axes, const std::string& at, ScenarioReader& reader);
// A digest of eight lower-case hex digits, as `positionDigest` is written.
bool isDigestJson(const nlohmann::json& v);
// A JSON [x, y, z] of three numbers.
bool isVec3Json(const nlohmann::json& v);
// A whole number that a 32-bit integer holds.
bool isInt32Json(const nlohmann::json& v);
// The vector of a value that isVec3Json accepts.
host::Vec3 vec3FromJson(const nlohmann::json& v);
// Keys of a step that read cleanly.
std::vector<host::Key> stepKeys(const nlohmann::json& v);

// A step is named by its `key` member: {"press": "Z"}, {"set": PATH, ...}.
struct StepKind {
  std::string_view key;
  // Reports problems with the step's members, `frames` included in the allowed ones.
  void (*read)(const nlohmann::json& step, const std::string& where, ScenarioReader& reader);
  // Adds the step's input to frame `index` of its frames.
  void (*input)(const nlohmann::json& step, int32_t index, FrameInput& in, ScenarioRun& run) = nullptr;
  // Runs before the step's first frame; returns what kept it from taking effect, or empty.
  std::string (*beforeFrame)(const nlohmann::json& step, ScenarioRun& run) = nullptr;
  // Runs where the first frame delivers events; returns what kept it from taking effect, or empty.
  std::string (*deliver)(const nlohmann::json& step, ScenarioRun& run) = nullptr;
  // Runs where each of its frames, number `index`, delivers events; returns as `deliver`.
  std::string (*deliverEach)(const nlohmann::json& step, int32_t index, ScenarioRun& run) = nullptr;
};

// A check of an `expect` step, named by its member.
struct CheckKind {
  std::string_view name;
  // Reports problems with the check's value; `at` is "steps[N].expect.NAME".
  void (*read)(const nlohmann::json& value, const std::string& at, ScenarioReader& reader);
  // Makes the check; failures are written "NAME: expected ..., found ...".
  void (*check)(const nlohmann::json& value, ScenarioRun& run);
};

// Each subsystem's steps and checks.
std::span<const StepKind> inputSteps();
std::span<const StepKind> objectSteps();
std::span<const StepKind> uiSteps();
std::span<const StepKind> adSteps();
std::span<const StepKind> physicsSteps();
std::span<const StepKind> characterSteps();
std::span<const CheckKind> animationChecks();
std::span<const CheckKind> renderingChecks();
std::span<const CheckKind> timerChecks();
std::span<const CheckKind> runChecks();
std::span<const CheckKind> objectChecks();
std::span<const CheckKind> uiChecks();
std::span<const CheckKind> adChecks();
std::span<const CheckKind> physicsChecks();
std::span<const CheckKind> characterChecks();

// The step kind a step names (the first in table order whose key it has), or null.
const StepKind* findStepKind(const nlohmann::json& step);
const CheckKind* findCheckKind(std::string_view name);
// The key of every step kind and the name of every check kind, in table order.
std::vector<std::string_view> stepKindKeys();
std::vector<std::string_view> checkKindNames();

}  // namespace engine
