#include "scores/register.h"

#include "scores/get_score.h"
#include "scores/load_score.h"
#include "scores/points.h"
#include "scores/score_system.h"
#include "scores/scoring.h"
#include "scores/sum_score_manager.h"

namespace scores {

void registerScoreScripts(host::ScriptRegistry& r) {
  Scoring::describe(r);
  Points::describe(r);
  GetScore::describe(r);
  LoadScore::describe(r);
  ScoreSystem::describe(r);
  SumScoreManager::describe(r);
}

}  // namespace scores
