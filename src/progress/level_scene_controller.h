#pragma once
// The level scene controller of each world: next scene on a button or key Z,
// main menu on a button or key M, and the world's progress key raised.
#include <array>
#include <string>
#include <utility>

#include "host/component.h"
#include "host/int32.h"
#include "host/keys.h"
#include "host/registry.h"
#include "progress/stored_keys.h"

namespace progress {

inline constexpr int32_t kLastSceneIndex = 75;
inline constexpr int32_t kLevelFrameRate = 300;

// The class name of each world's controller, world 1 first.
inline constexpr std::array<const char*, kWorldCount> kLevelSceneControllerClasses = {
    "LoadScene",       "LoadSceneLevel2", "LoadSceneLevel3", "LoadSceneLevel4",
    "LoadSceneLevel5", "LoadSceneLevel6", "LoadSceneLevel7", "LoadSceneLevel8"};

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

  static void describe(host::ScriptRegistry& r) {
    using C = LevelSceneController;
    r.add<C>(kLevelSceneControllerClasses[World - 1])
        .field("MainMenu", &C::MainMenu)
        .field("nextSceneLoad", &C::nextSceneLoad)
        .command("NextScene", &C::NextScene)
        .command("MenuMain", &C::MenuMain)
        .command("QuitGame", &C::QuitGame);
  }
};

// Registers the controllers of worlds 1 to 8, in that order.
inline void describeLevelSceneControllers(host::ScriptRegistry& r) {
  [&r]<int... Index>(std::integer_sequence<int, Index...>) {
    (LevelSceneController<Index + 1>::describe(r), ...);
  }(std::make_integer_sequence<int, kWorldCount>());
}

}  // namespace progress
