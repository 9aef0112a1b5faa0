#pragma once
// Application settings: frame rate, quality level, data path and the quit request.
#include <string>
#include <vector>

#include "host/services.h"

namespace engine {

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
