#include "scores/register.h"

#include "scores/get_score.h"
#include "scores/load_score.h"
#include "scores/points.h"
#include "scores/score_system.h"
#include "scores/scoring.h"
#include "scores/sum_score_manager.h"

namespace scores {

void registerScoreScripts(host::ScriptRegistry& r) {
  r.add<Scoring>("Scoring");
  r.add<Points>("Points")
      .field("pointsText", &Points::pointsText)
      .command("AddNoPoints", &Points::AddNoPoints)
      .command("Add10Points", &Points::Add10Points)
      .command("Add20Points", &Points::Add20Points)
      .command("Add30Points", &Points::Add30Points)
      .command("Add50Points", &Points::Add50Points)
      .command("GetPoints", &Points::GetPoints);
  r.add<GetScore>("GetScore").field("pointsText", &GetScore::pointsText).command("awake", &GetScore::awake);
  r.add<LoadScore>("LoadScore").field("ScoreBox", &LoadScore::ScoreBox);
  r.add<ScoreSystem>("ScoreSystem")
      .field("scoreDisplayText", &ScoreSystem::scoreDisplayText)
      .field("currentScore", &ScoreSystem::currentScore);
  r.add<SumScoreManager>("SumScoreManager")
      .field("initialScore", &SumScoreManager::initialScore)
      .field("storeHighScore", &SumScoreManager::storeHighScore)
      .field("allowNegative", &SumScoreManager::allowNegative)
      .field("field", &SumScoreManager::field)
      .field("highScoreField", &SumScoreManager::highScoreField)
      .command("Updated", &SumScoreManager::Updated)
      .command("UpdatedHS", &SumScoreManager::UpdatedHS);
}

}  // namespace scores
