// Which pose the creature's figure takes for each animator state.
#include <gtest/gtest.h>

#include "effects/creature/creature_figure.h"

namespace {

using Pose = effects::CreatureFigure::Pose;

// Looks up a table of animator state names with the static PoseOf. Where a name contains To, the
// part after it decides: WolfSitToAggressiveTrans gives Aggressive and WolfAggressiveToIdle gives
// Stand. WolfSitIdle has no To and gives Sit. An empty or unknown name falls back to Stand.
TEST(CreatureFigure, EachStateLeadsToThePoseItsNameEndsIn) {
  const std::pair<const char*, Pose> cases[] = {
      {"WolfIdle", Pose::Stand},          {"WolfAggressiveToIdle", Pose::Stand},   {"WolfHowl", Pose::Stand},
      {"WolfIdleToAggressive", Pose::Aggressive}, {"WolfSitToAggressiveTrans", Pose::Aggressive}, {"WolfBite", Pose::Aggressive},
      {"WolfIdleToSit", Pose::Sit},       {"WolfAggressiveToSitTrans", Pose::Sit}, {"WolfSitIdle", Pose::Sit},  // not Idle
      {"WolfSitToLay", Pose::Lay},        {"WolfLayIdle", Pose::Lay},              {"WolfSleep", Pose::Lay},
      {"WolfIdleToConsume", Pose::Consume}, {"WolfLayToEat", Pose::Consume},     {"WolfDrink", Pose::Consume},
      {"WolfWalk", Pose::Walk},           {"", Pose::Stand},                       {"WolfSomethingElse", Pose::Stand},
  };
  // The streamed state names the failing row, and EXPECT lets the remaining rows run.
  for (const auto& [state, pose] : cases) EXPECT_EQ(effects::CreatureFigure::PoseOf(state), pose) << state;
}

}  // namespace
