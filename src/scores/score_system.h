#pragma once
// The pick-up score: loaded from the store once per start and shown.
#include <cstdint>
#include <string>

#include "host/collider.h"
#include "host/component.h"
#include "host/int32.h"
#include "host/registry.h"
#include "host/ui.h"

namespace scores {

class ScoreSystem : public host::SceneScript {
 public:
  static constexpr const char* kStoreKey = "TNScore";
  static constexpr const char* kPickUpTag = "Score";
  static constexpr int32_t kPointsPerPickUp = 10;

  host::Ref<host::Text> scoreDisplayText;
  int32_t currentScore = 0;

  // Without a stored score the scene's value is kept.
  void onFirstFrame() override {
    if (prefs().hasKey(kStoreKey)) currentScore = prefs().getInt(kStoreKey);
    scoreDisplayText->text = "Score: " + std::to_string(currentScore);
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<ScoreSystem>("ScoreSystem")
        .field("scoreDisplayText", &ScoreSystem::scoreDisplayText)
        .field("currentScore", &ScoreSystem::currentScore);
  }

 protected:
  // The pick-up. No engine event is routed here, so the stored score is only
  // ever read; its text has no colon, unlike the first-frame text.
  void OnTrigger(host::Collider& other) {
    if (other.object().tag() != kPickUpTag) return;
    scenes().destroy(other.object());
    currentScore = host::wrapAdd(currentScore, kPointsPerPickUp);
    prefs().setInt(kStoreKey, currentScore);
    scoreDisplayText->text = "Score" + std::to_string(currentScore);
  }
};

}  // namespace scores
