#pragma once
// Scenario files: a scripted play of a project (input, events, checks),
// used as end-to-end tests and to drive demonstrations.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/project/scene_desc.h"
#include "engine/core/log.h"
#include "host/physics.h"

namespace engine {

class Session;
class World;

using PrefValue = std::variant<int32_t, float, std::string>;

struct StepKind;

struct ScenarioStep {
  const StepKind* kind = nullptr;  // null for an `expect` step
  std::string where;               // "steps[3]", for messages
  int32_t frames = 1;
  nlohmann::json data;  // the step as written and checked; for `expect`, its checks
  // Seconds of each of its frames, when the step gives its own (one for
  // all, or one per frame); else the scenario's.
  std::vector<double> dt;
  // A recording's digest of every object's position after each frame.
  std::vector<uint32_t> digests;
  // Ends the step after the frame in which the playing scene changed, as a
  // person lets go when the level changes; its `frames` are then the most.
  bool untilSceneChanges = false;
  double frameTime(int32_t index, double fallback) const {
    if (dt.empty()) return fallback;
    return dt.size() == 1 ? dt[0] : dt[static_cast<size_t>(index)];
  }
};

struct Scenario {
  std::string name;
  std::filesystem::path file;
  std::filesystem::path project;
  nlohmann::json scene = 0;  // name or index
  double dt = 1.0 / 60.0;
  std::optional<std::filesystem::path> dataDir;
  std::vector<std::pair<std::string, PrefValue>> prefs;
  // Files placed in the data directory before the start: name there -> source.
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  std::vector<ScenarioStep> steps;
  // Played as in the window: a full-screen ad stays open until the person
  // closes it, unless a step decides otherwise.
  bool personClosesAds = false;
};

// The JSON Schema (draft 2020-12) of scenario files: every step and check kind.
nlohmann::json scenarioSchema();

// Reads and checks a scenario file; `defaultProject` is used when it names none.
std::variant<Scenario, std::vector<Diagnostic>> parseScenario(const std::filesystem::path& file,
                                                              const std::filesystem::path& defaultProject);

struct ScenarioOutcome {
  std::string name;
  bool passed = true;
  std::vector<std::string> failures;  // "frame F: what was expected, what was found"
};

struct PlayOptions {
  const host::ScriptRegistry* registry = nullptr;
  std::optional<std::filesystem::path> dataDir;   // overrides the scenario's
  std::function<void(const LogLine&)> echo;
  std::function<void(const std::string&)> note;
  std::function<void(const host::DebugRay&)> debugRay;
  bool stopAtFirstFailure = true;
  // Without a data directory from the options or the scenario: a fresh
  // temporary one (tests), or else the project's usual one.
  bool temporaryDataDir = true;
  std::optional<int64_t> maxFrames;  // stop running frames after this many
  std::function<void(Session&)> atEnd;  // called after the last step, before shutdown
};

// The digest of every object's world position, in scene order (survivors
// first, each tree depth first): what a recording checks after each frame.
uint32_t positionDigest(World& world);
std::string digestText(uint32_t digest);  // eight hex digits

// Plays the scenario in a fresh run.
ScenarioOutcome playScenario(const Scenario& scenario, const PlayOptions& options);

}  // namespace engine
