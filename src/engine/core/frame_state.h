#pragma once
// Per-run clock, per-frame input and application settings.
#include <algorithm>
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "host/input_binding.h"
#include "host/services.h"

namespace engine {

class Clock final : public host::Time {
 public:
  float frameDelta() const override { return static_cast<float>(scaledDelta_); }
  float unscaledFrameDelta() const override { return static_cast<float>(unscaledDelta_); }
  float gameTime() const override { return static_cast<float>(gameTime_); }
  float unscaledTime() const override { return static_cast<float>(unscaledTime_); }
  float timeScale() const override { return timeScale_; }
  void setTimeScale(float s) override { timeScale_ = s < 0 ? 0 : s; }
  float fixedDelta() const override { return fixedDelta_; }
  int64_t frameCount() const override { return frameCount_; }

  void setFixedDelta(float d) { fixedDelta_ = d; }
  // Starts a frame of `seconds` real time.
  void beginFrame(double seconds) {
    ++frameCount_;
    unscaledDelta_ = seconds;
    scaledDelta_ = seconds * timeScale_;
    unscaledTime_ += unscaledDelta_;
    gameTime_ += scaledDelta_;
    fixedAccumulator_ += scaledDelta_;
  }
  double preciseGameTime() const { return gameTime_; }
  // Takes one fixed step from the accumulated scaled time, if one is due.
  bool takeFixedStep() {
    if (fixedAccumulator_ + 1e-7 < fixedDelta_) return false;
    fixedAccumulator_ -= fixedDelta_;
    return true;
  }
  // Drops accumulated time beyond `steps` fixed steps (after a long frame).
  void capAccumulator(int steps) {
    const double cap = static_cast<double>(fixedDelta_) * steps;
    if (fixedAccumulator_ > cap) fixedAccumulator_ = cap;
  }

 private:
  double scaledDelta_ = 0, unscaledDelta_ = 0, gameTime_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float timeScale_ = 1.0f;
  float fixedDelta_ = 0.02f;
  int64_t frameCount_ = 0;
};

// What the player does in one frame.
struct FrameInput {
  std::bitset<host::kKeyCount> pressed;  // went down in this frame
  std::bitset<host::kKeyCount> held;
  bool pointerHeld = false;
  host::Vec2 pointer{0, 0};
  std::map<std::string, float, std::less<>> axes;  // named input axes; absent ones read 0
};

class InputState final : public host::Input {
 public:
  bool keyPressed(host::Key k) const override { return frame_.pressed.test(static_cast<size_t>(k)); }
  bool keyHeld(host::Key k) const override { return frame_.held.test(static_cast<size_t>(k)); }
  bool pointerHeld() const override { return frame_.pointerHeld; }
  host::Vec2 pointerPosition() const override { return frame_.pointer; }
  float axis(std::string_view name) const override {
    const auto it = frame_.axes.find(name);
    return it == frame_.axes.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
  }
  bool buttonDown(const host::InputBinding& binding) const override {
    const auto key = host::keyFromName(binding.keyboard);
    return key && keyPressed(*key);
  }
  void sample(const FrameInput& in) {
    frame_ = in;
    frame_.held |= in.pressed;  // a key that went down is held in that frame
  }

 private:
  FrameInput frame_;
};

class AppState final : public host::Application {
 public:
  AppState(std::vector<std::string> qualityNames, std::string dataPath)
      : qualityNames_(std::move(qualityNames)),
        quality_(qualityNames_.empty() ? 0 : static_cast<int32_t>(qualityNames_.size()) - 1),
        dataPath_(std::move(dataPath)) {}
  int32_t targetFrameRate() const override { return targetFrameRate_; }
  void setTargetFrameRate(int32_t fps) override { targetFrameRate_ = fps; }
  int32_t qualityLevel() const override { return quality_; }
  void setQualityLevel(int32_t index) override {
    const int32_t last = static_cast<int32_t>(qualityNames_.size()) - 1;
    quality_ = index < 0 ? 0 : (index > last ? (last < 0 ? 0 : last) : index);
  }
  const std::vector<std::string>& qualityNames() const override { return qualityNames_; }
  void quit() override { quitRequested_ = true; }
  std::string persistentDataPath() const override { return dataPath_; }
  bool quitRequested() const { return quitRequested_; }

 private:
  std::vector<std::string> qualityNames_;
  int32_t quality_;
  int32_t targetFrameRate_ = -1;  // -1: the platform's default
  bool quitRequested_ = false;
  std::string dataPath_;
};

}  // namespace engine
