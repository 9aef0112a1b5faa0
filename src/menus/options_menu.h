#pragma once
// The options screen: pauses the game while open, starts the game, sets the
// quality level and quits.
#include <string>

#include "host/component.h"
#include "menus/quality_levels.h"

namespace menus {

class OptionsMenu : public host::SceneScript {
 public:
  static constexpr int32_t kTargetFrameRate = 120;

  host::Ref<host::SceneObject> OptionsScreen;
  std::string GameLevel;

  void onFirstFrame() override {
    OptionsScreen->setActive(false);
    application().setTargetFrameRate(kTargetFrameRate);
  }

  void OpenOptions() {
    OptionsScreen->setActive(true);
    time().setTimeScale(0.0f);
  }

  void CloseOptions() {
    OptionsScreen->setActive(false);
    time().setTimeScale(1.0f);
  }

  // The load completes after this frame, so the panel is closed and time
  // restored before the game scene starts; otherwise it would start paused.
  void StartGame() {
    scenes().load(GameLevel);
    OptionsScreen->setActive(false);
    time().setTimeScale(1.0f);
  }

  void QuitGame() { application().quit(); }
  void LowQuality() { application().setQualityLevel(kLowQuality); }
  void MedQuality() { application().setQualityLevel(kMediumQuality); }
  void HighQuality() { application().setQualityLevel(kOptionsHighQuality); }
};

}  // namespace menus
