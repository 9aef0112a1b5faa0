#pragma once
// Shows the points total when its (lower-case) command runs.
#include <string>

#include "host/component.h"
#include "host/registry.h"
#include "host/ui.h"
#include "scores/scoring.h"

namespace scores {

class GetScore : public host::SceneScript {
 public:
  host::Ref<host::Text> pointsText;

  // A command bound by the scene, not a lifecycle moment.
  void awake() { pointsText->text = std::to_string(processValue<Scoring::Values>().totalScore); }

  static void describe(host::ScriptRegistry& r) {
    r.add<GetScore>("GetScore").field("pointsText", &GetScore::pointsText).command("awake", &GetScore::awake);
  }
};

}  // namespace scores
