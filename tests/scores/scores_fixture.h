#pragma once
// A world with the score scripts registered, plus two test-only variants:
// a pick-up score routed to trigger entries and a manager that counts the
// kit's reports.
#include <string>

#include "scores/register.h"
#include "scores/score_system.h"
#include "scores/scoring.h"
#include "scores/sum_score_manager.h"
#include "support/world_fixture.h"

namespace scorestest {

// The game routes no event to the pick-up; this variant does, to test it.
class PickUpScoreSystem : public scores::ScoreSystem {
 public:
  void onTriggerEnter(host::Collider& other) override { OnTrigger(other); }
};

class CountingManager : public scores::SumScoreManager {
 public:
  void Updated() override {
    ++updates;
    SumScoreManager::Updated();
  }
  int updates = 0;
};

class ScoresFixture : public enginetest::WorldFixture {
 public:
  ScoresFixture() {
    scores::registerScoreScripts(registry);
    registry.add<PickUpScoreSystem>("PickUpScoreSystem")
        .field("scoreDisplayText", &PickUpScoreSystem::scoreDisplayText)
        .field("currentScore", &PickUpScoreSystem::currentScore);
    registry.add<CountingManager>("CountingManager")
        .field("initialScore", &CountingManager::initialScore)
        .field("storeHighScore", &CountingManager::storeHighScore)
        .field("allowNegative", &CountingManager::allowNegative)
        .field("field", &CountingManager::field)
        .field("highScoreField", &CountingManager::highScoreField);
  }

  static nlohmann::json text(const std::string& path) { return {{"ref", path}, {"component", "Text"}}; }
  // A label object whose text starts as `initial`.
  engine::ObjectDesc label(const std::string& name, const std::string& initial = "-") {
    return object(name, {component("Text", {{"text", initial}})});
  }
  std::string labelText(const std::string& path) { return script<host::Text>(path).text; }

  int32_t& totalScore() { return world->host().processValues->get<scores::Scoring::Values>().totalScore; }
  std::optional<std::string> storedString(const std::string& key) {
    auto it = prefs.values.find(key);
    if (it == prefs.values.end()) return std::nullopt;
    return std::get<std::string>(it->second);
  }
  std::optional<int32_t> storedInt(const std::string& key) {
    auto it = prefs.values.find(key);
    if (it == prefs.values.end()) return std::nullopt;
    return std::get<int32_t>(it->second);
  }
};

}  // namespace scorestest
