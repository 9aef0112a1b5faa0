#pragma once
// Shows the score-sum kit's running score and high score. Only one manager
// lives at a time: the kit's instance slot holds it, and any other destroys
// its own object.
#include <cstdint>

#include "host/registry.h"
#include "host/score_sum.h"
#include "host/ui.h"

namespace scores {

class SumScoreManager : public host::ScoreSumManager {
 public:
  static constexpr const char* kHighScoreKey = "sumHS";

  int32_t initialScore = 0;
  bool storeHighScore = true;
  bool allowNegative = true;
  host::Ref<host::Text> field;
  host::Ref<host::Text> highScoreField;

  void onCreate() override;
  void onFirstFrame() override;

  // Called by the kit after each change of the running score.
  void Updated() override;
  void UpdatedHS();
  bool negativeAllowed() const override { return allowNegative; }

  static void describe(host::ScriptRegistry& r) {
    using M = SumScoreManager;
    r.add<M>("SumScoreManager")
        .field("initialScore", &M::initialScore)
        .field("storeHighScore", &M::storeHighScore)
        .field("allowNegative", &M::allowNegative)
        .field("field", &M::field)
        .field("highScoreField", &M::highScoreField)
        .command("Updated", &M::Updated)
        .command("UpdatedHS", &M::UpdatedHS);
  }

 private:
  host::ScoreSum& kit() const { return *host().scoreSum; }
};

}  // namespace scores
