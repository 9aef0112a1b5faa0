#pragma once
// The options screen: pauses the game while open, starts the game, sets the
// quality level and quits.
#include <string>

#include "host/component.h"
#include "host/registry.h"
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

  static void describe(host::ScriptRegistry& r) {
    r.add<OptionsMenu>("OptionsMenu")
        .field("OptionsScreen", &OptionsMenu::OptionsScreen)
        .field("GameLevel", &OptionsMenu::GameLevel)
        .command("OpenOptions", &OptionsMenu::OpenOptions)
        .command("CloseOptions", &OptionsMenu::CloseOptions)
        .command("StartGame", &OptionsMenu::StartGame)
        .command("QuitGame", &OptionsMenu::QuitGame)
        .command("LowQuality", &OptionsMenu::LowQuality)
        .command("MedQuality", &OptionsMenu::MedQuality)
        .command("HighQuality", &OptionsMenu::HighQuality);
  }
};

}  // namespace menus
