#pragma once
// Scenario files: a scripted play of a project (input, events, checks),
// used as end-to-end tests and to drive demonstrations.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/files/scene_desc.h"
#include "engine/frame_state.h"
#include "engine/log.h"
#include "host/keys.h"

namespace engine {

class Session;

using PrefValue = std::variant<int32_t, float, std::string>;

struct ScenarioStep {
  enum class Kind { Frames, Press, Hold, Pointer, Call, Set, Click, Slider, Scrollbar, Ad, Expect };
  enum class PointerPhase { Down, Drag, Up };
  Kind kind = Kind::Frames;
  std::string where;  // "steps[3]", for messages
  int32_t frames = 1;
  std::vector<host::Key> keys;
  PointerPhase phase = PointerPhase::Down;
  host::Vec2 at{0, 0};
  std::string path, script, command;
  std::optional<nlohmann::json> arg;
  std::optional<host::Vec3> position;
  std::optional<bool> active;
  float value = 0;  // Slider, Scrollbar
  nlohmann::json expect;  // Expect: the checks; Ad: the whole step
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
};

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
  bool stopAtFirstFailure = true;
  // Without a data directory from the options or the scenario: a fresh
  // temporary one (tests), or else the project's usual one.
  bool temporaryDataDir = true;
  std::optional<int64_t> maxFrames;  // stop running frames after this many
  std::function<void(Session&)> atEnd;  // called after the last step, before shutdown
};

// Plays the scenario in a fresh run.
ScenarioOutcome playScenario(const Scenario& scenario, const PlayOptions& options);

}  // namespace engine
