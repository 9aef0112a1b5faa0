#pragma once
#include "host/registry.h"

namespace scores {

// Registers the score scripts: the points total holder, point-award buttons,
// the points and stored-score labels, the pick-up score and the score-sum
// manager.
void registerScoreScripts(host::ScriptRegistry& registry);

}  // namespace scores
