#pragma once
// The level scene controller of each world: next scene on a button or key Z,
// main menu on a button or key M, and the world's progress key raised.
#include <string>

#include "host/component.h"
#include "host/int32.h"
#include "host/keys.h"
#include "progress/stored_keys.h"

namespace progress {

inline constexpr int32_t kLastSceneIndex = 75;
inline constexpr int32_t kLevelFrameRate = 300;

template <int World>
class LevelSceneController : public host::SceneScript {
 public:
  static_assert(World >= 1 && World <= kWorldCount);
  static constexpr const char* kProgressKey = kProgressKeys[World - 1];

  std::string MainMenu;
  int32_t nextSceneLoad = 0;

  void onFirstFrame() override { application().setTargetFrameRate(kLevelFrameRate); }

  void onFrame() override {
    nextSceneLoad = host::wrapAdd(scenes().activeSceneIndex(), 1);
    if (input().keyPressed(host::Key::Z)) {
      scenes().load(nextSceneLoad);
      raiseProgress(prefs(), kProgressKey, nextSceneLoad);
    }
    if (input().keyPressed(host::Key::M)) scenes().load(MainMenu);
  }

  void NextScene() {
    if (scenes().activeSceneIndex() == kLastSceneIndex) {
      log().info("You Completed ALL Levels");
      return;
    }
    scenes().load(nextSceneLoad);
    raiseProgress(prefs(), kProgressKey, nextSceneLoad);
  }

  void MenuMain() { scenes().load(MainMenu); }
  void QuitGame() { application().quit(); }
};

}  // namespace progress
