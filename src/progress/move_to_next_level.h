#pragma once
// The goal trigger: the player walking in moves on to the next scene and
// raises world 1's progress key, whatever world the scene belongs to.
#include "host/collider.h"
#include "host/int32.h"
#include "host/registry.h"
#include "progress/stored_keys.h"

namespace progress {

class MoveToNextLevel : public host::SceneScript {
 public:
  static constexpr int32_t kLastSceneIndex = 7;

  int32_t nextSceneLoad = 0;

  void onFirstFrame() override { nextSceneLoad = host::wrapAdd(scenes().activeSceneIndex(), 1); }

  void onTriggerEnter(host::Collider& other) override {
    if (other.object().tag() != "Player") return;
    if (scenes().activeSceneIndex() == kLastSceneIndex) {
      log().info("You Completed ALL Levels");
      return;
    }
    scenes().load(nextSceneLoad);
    raiseProgress(prefs(), kProgressKeys[0], nextSceneLoad);
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<MoveToNextLevel>("MoveToNextLevel").field("nextSceneLoad", &MoveToNextLevel::nextSceneLoad);
  }
};

}  // namespace progress
