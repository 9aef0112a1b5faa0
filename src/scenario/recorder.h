#pragma once
// Turns a played session into a scenario file that replays it exactly: the
// starting store and data files, then each frame's time and input, folded
// into steps, with a digest of the positions after every frame and a
// closing `expect` of the final state.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_state.h"
#include "scenario/scenario.h"

namespace engine {

class Session;

enum class PointerPhase { Down, Drag, Up };
using PointerEvents = std::vector<std::pair<PointerPhase, host::Vec2>>;

class ScenarioRecorder {
 public:
  // `file` is where the recording goes; paths in it are relative to its
  // folder. `personClosesAds` when the session is played in the window,
  // where full-screen ads stay open until the person closes them.
  ScenarioRecorder(std::filesystem::path file, const std::filesystem::path& project, nlohmann::json scene,
                   bool personClosesAds);

  // Takes the session's starting state before its first scene starts: the
  // store's contents go into the scenario, every other file of the data
  // directory is copied beside it (as FILE.files/NAME) through `write`.
  // Returns what failed, or empty.
  using Writer = std::function<std::string(const std::filesystem::path&, std::span<const uint8_t>)>;
  std::string takeStartingState(Session& session, const Writer& write);

  // One frame as the world ran it: its time, its input, the pointer events
  // delivered in it, and the world after it.
  void frame(double seconds, const FrameInput& input, const PointerEvents& pointer, World& world);

  // The scenario so far, ending with an `expect` of the session's state.
  std::string text(Session& session) const;
  const std::filesystem::path& file() const { return file_; }

  // What holds from one frame to the next until a step changes it.
  struct Carried {
    host::Vec2 at{0, 0};
    bool pointerHeld = false;
    std::map<std::string, float, std::less<>> axes;
  };

 private:
  struct Step {
    nlohmann::ordered_json body;  // the step without its frame count, times and digests
    std::bitset<host::kKeyCount> held;
    Carried after;
    int32_t frames = 1;
    std::vector<double> dt;
    std::vector<uint32_t> digests;
  };

  std::filesystem::path folder() const { return std::filesystem::absolute(file_).parent_path(); }

  std::filesystem::path file_;
  nlohmann::ordered_json head_;  // every member before `steps`
  Carried carried_;
  std::vector<Step> steps_;
};

}  // namespace engine
