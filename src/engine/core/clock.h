#pragma once
// The run's clock: real and scaled time, frame count and fixed ticks.
#include <cstdint>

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
  // Takes one fixed tick from the accumulated scaled time, if one is due.
  bool takeFixedTick() {
    if (fixedAccumulator_ + 1e-7 < fixedDelta_) return false;
    fixedAccumulator_ -= fixedDelta_;
    return true;
  }
  // Drops accumulated time beyond `ticks` fixed ticks (after a long frame).
  void capAccumulator(int ticks) {
    const double cap = static_cast<double>(fixedDelta_) * ticks;
    if (fixedAccumulator_ > cap) fixedAccumulator_ = cap;
  }

 private:
  double scaledDelta_ = 0, unscaledDelta_ = 0, gameTime_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float timeScale_ = 1.0f;
  float fixedDelta_ = 0.02f;
  int64_t frameCount_ = 0;
};

}  // namespace engine
