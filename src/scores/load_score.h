#pragma once
// The score box: shows the stored "totalScore" text once. Nothing in the
// game writes that key, so it stays empty unless the store already holds it.
#include "host/component.h"
#include "host/registry.h"
#include "host/ui.h"

namespace scores {

class LoadScore : public host::SceneScript {
 public:
  static constexpr const char* kStoredTextKey = "totalScore";

  host::Ref<host::Text> ScoreBox;

  void onFirstFrame() override { ScoreBox->text = prefs().getString(kStoredTextKey); }

  static void describe(host::ScriptRegistry& r) {
    r.add<LoadScore>("LoadScore").field("ScoreBox", &LoadScore::ScoreBox);
  }
};

}  // namespace scores
