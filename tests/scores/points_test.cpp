// The points total: raised by the award buttons, shown by Points and
// GetScore, its text stored; process-wide and new in every run.
#include <limits>

#include "scores_fixture.h"

namespace scorestest {
namespace {

using Points = ScoresFixture;
constexpr const char* kKey = "Scoring.totalScore.ToString";

// "Buttons" carries Points and GetScore, showing on "PointsLabel" and "ScoreLabel".
std::vector<engine::SceneDesc> pointsScenes(Points& f) {
  std::vector<engine::SceneDesc> scenes;
  for (const char* name : {"Shop", "Menu"})
    scenes.push_back(f.scene(name, {f.label("PointsLabel", "old"), f.label("ScoreLabel", "old"),
                                    f.object("Buttons", {f.component("Points", {{"pointsText", f.text("PointsLabel")}}),
                                                         f.component("GetScore", {{"pointsText", f.text("ScoreLabel")}}),
                                                         f.component("Scoring")})}));
  return scenes;
}

TEST_F(Points, CommandSequencesShowAndStoreTheTotal) {
  struct Case {
    const char* name;
    std::optional<std::string> storedBefore;
    std::vector<const char*> commands;
    const char* label;
    std::optional<std::string> stored;
    int32_t total;
  };
  const Case cases[] = {
      {"Add50Points twice", {}, {"Add50Points", "Add50Points"}, "100", "100", 100},
      {"every amount", {}, {"Add10Points", "Add20Points", "Add30Points", "Add50Points"}, "110", "110", 110},
      {"AddNoPoints leaves the stored text", {}, {"Add30Points", "AddNoPoints"}, "0", "30", 0},
      {"AddNoPoints then GetPoints shows the old text", {}, {"Add30Points", "AddNoPoints", "GetPoints"}, "30", "30", 0},
      {"GetPoints on an empty store empties the label", {}, {"GetPoints"}, "", std::nullopt, 0},
      {"AddNoPoints on an empty store stores nothing", {}, {"AddNoPoints"}, "0", std::nullopt, 0},
      {"counting starts again from 0", {}, {"Add50Points", "AddNoPoints", "Add10Points"}, "10", "10", 10},
      // The total is never loaded: the previous run's text shows until the first award.
      {"the last run's text", "250", {"GetPoints"}, "250", "250", 0},
      {"the last run's text is overwritten by a smaller total", "250", {"Add10Points"}, "10", "10", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.storedBefore) prefs.setString(kKey, *c.storedBefore);
    start(pointsScenes(*this));
    frames(1);
    for (const char* cmd : c.commands) command("Buttons", "Points", cmd);
    EXPECT_EQ(labelText("PointsLabel"), c.label);
    EXPECT_EQ(storedString(kKey), c.stored);
    EXPECT_EQ(totalScore(), c.total);
  }
}

TEST_F(Points, TheTotalSurvivesSceneLoadsAndGetScoreShowsItOnlyWhenAsked) {
  start(pointsScenes(*this));
  frames(1);
  command("Buttons", "Points", "Add20Points");
  world->scene().load("Menu");
  frames(2);
  EXPECT_EQ(labelText("ScoreLabel"), "old") << "awake is a command, not a moment";
  command("Buttons", "GetScore", "awake");
  EXPECT_EQ(labelText("ScoreLabel"), "20");
  command("Buttons", "Points", "Add10Points");
  EXPECT_EQ(labelText("PointsLabel"), "30");
}

TEST_F(Points, AFreshRunStartsAtZero) {
  start(pointsScenes(*this));
  command("Buttons", "Points", "Add50Points");
  start(pointsScenes(*this));
  command("Buttons", "GetScore", "awake");
  EXPECT_EQ(labelText("ScoreLabel"), "0");
  EXPECT_EQ(storedString(kKey), "50") << "only the stored text remains";
}

TEST_F(Points, TheTotalWrapsAroundLikeA32BitInteger) {
  start(pointsScenes(*this));
  totalScore() = std::numeric_limits<int32_t>::max() - 5;
  command("Buttons", "Points", "Add10Points");
  EXPECT_EQ(labelText("PointsLabel"), "-2147483644");
  EXPECT_EQ(storedString(kKey), "-2147483644");
}

TEST_F(Points, TheScoreBoxShowsTheStoredTextOnceOnItsFirstFrame) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    const char* shown;
  };
  const Case cases[] = {{"nothing stored", std::nullopt, ""}, {"stored text", "1234", "1234"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.stored) prefs.setString("totalScore", *c.stored);
    start({scene("Menu", {label("Box", "x"), object("Loader", {component("LoadScore", {{"ScoreBox", text("Box")}})})})});
    EXPECT_EQ(labelText("Box"), "x");
    frames(1);
    EXPECT_EQ(labelText("Box"), c.shown);
    prefs.setString("totalScore", "changed");
    frames(1);
    EXPECT_EQ(labelText("Box"), c.shown) << "read once";
  }
}

}  // namespace
}  // namespace scorestest
