// The pick-up score: loaded from "TNScore" on the first frame; the pick-up
// itself is reached by no engine event.
#include "scores_fixture.h"

namespace scorestest {
namespace {

using PickUps = ScoresFixture;

// "Picker" is a trigger carrying `cls`; "Coin", tagged `coinTag`, starts
// away from it and is moved in after the first frame.
void startPicker(PickUps& f, const char* cls, nlohmann::json fields, const std::string& coinTag = "Score") {
  fields["scoreDisplayText"] = f.text("Label");
  auto picker = f.object("Picker", {f.component("BoxCollider", {{"size", {2, 2, 2}}, {"isTrigger", true}}),
                                    f.component(cls, fields)});
  auto coin = f.object("Coin", {f.component("SphereCollider")});
  coin.tag = coinTag;
  coin.position = {10, 0, 0};
  f.start({f.scene("Level", {f.label("Label"), picker, coin})});
  f.frames(1);
}

void walkIn(PickUps& f) {
  f.at("Coin").setPosition({0, 0, 0});
  f.frames(2);
}

TEST_F(PickUps, FirstFrameShowsTheStoredOrTheScenesScore) {
  struct Case {
    const char* name;
    std::optional<int32_t> stored;
    int32_t sceneScore;
    const char* shown;
  };
  const Case cases[] = {
      {"empty store keeps the scene's value", std::nullopt, 7, "Score: 7"},
      {"empty store, unset", std::nullopt, 0, "Score: 0"},
      {"stored score wins", 40, 7, "Score: 40"},
      {"stored 0 is present too", 0, 7, "Score: 0"},
      {"negative", -20, 0, "Score: -20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.stored) prefs.setInt("TNScore", *c.stored);
    startPicker(*this, "ScoreSystem", {{"currentScore", c.sceneScore}});
    EXPECT_EQ(labelText("Label"), c.shown);
    EXPECT_EQ(storedInt("TNScore"), c.stored) << "only read";
  }
}

TEST_F(PickUps, TheGamesScoreSystemIgnoresTriggerEntries) {
  prefs.setInt("TNScore", 40);
  startPicker(*this, "ScoreSystem", nlohmann::json::object());
  walkIn(*this);
  EXPECT_EQ(labelText("Label"), "Score: 40");
  EXPECT_EQ(storedInt("TNScore"), 40);
  EXPECT_NO_THROW(at("Coin"));
}

TEST_F(PickUps, ThePickUpWhenRoutedAddsTenStoresAndShowsWithoutAColon) {
  prefs.setInt("TNScore", 40);
  startPicker(*this, "PickUpScoreSystem", nlohmann::json::object());
  walkIn(*this);
  EXPECT_EQ(labelText("Label"), "Score50");
  EXPECT_EQ(storedInt("TNScore"), 50);
  EXPECT_EQ(world->scene().findPath("Coin"), nullptr) << "the picked-up item is destroyed";
}

TEST_F(PickUps, ThePickUpIgnoresAnythingNotTaggedScore) {
  for (const char* tag : {"Untagged", "score", "Score ", "Player"}) {
    SCOPED_TRACE(tag);
    prefs.values.clear();
    startPicker(*this, "PickUpScoreSystem", {{"currentScore", 3}}, tag);
    walkIn(*this);
    EXPECT_EQ(labelText("Label"), "Score: 3");
    EXPECT_TRUE(prefs.values.empty());
    EXPECT_NO_THROW(at("Coin"));
  }
}

}  // namespace
}  // namespace scorestest
