// The score-sum manager: takes the kit's one instance slot, reports missing
// labels, starts the running score at initialScore and shows the scores.
#include "scores_fixture.h"

namespace scorestest {
namespace {

using ::testing::ElementsAre;
using Manager = ScoresFixture;

constexpr const char* kMissingField = "error: Missing reference to 'field' on <b>SumScoreManager</b> component";
constexpr const char* kMissingHighScoreField =
    "error: Missing reference to 'highScoreField' on <b>SumScoreManager</b> component";

// A manager object with labels "Score" and "High" wired unless left out.
engine::ObjectDesc manager(Manager& f, const std::string& name, nlohmann::json fields = nlohmann::json::object(),
                           bool withField = true, bool withHighScoreField = true,
                           const char* cls = "SumScoreManager") {
  if (withField) fields["field"] = f.text("Score");
  if (withHighScoreField) fields["highScoreField"] = f.text("High");
  return f.object(name, {f.component(cls, fields)});
}

void startWith(Manager& f, std::vector<engine::ObjectDesc> managers) {
  std::vector<engine::ObjectDesc> roots = {f.label("Score"), f.label("High")};
  roots.insert(roots.end(), managers.begin(), managers.end());
  f.start({f.scene("Level", roots), f.scene("Next", {f.label("Score"), f.label("High")})});
}

scores::SumScoreManager* instance(Manager& f) {
  return dynamic_cast<scores::SumScoreManager*>(f.world->scoreSum().instance().get());
}

TEST_F(Manager, StartsTheRunningScoreAtTheInitialScore) {
  struct Case {
    const char* name;
    int32_t initialScore;
    bool allowNegative;
    const char* shown;
    int updates;  // reports from the kit and the manager's own last one
  };
  const Case cases[] = {
      {"0 adds nothing", 0, true, "0", 2},
      {"positive", 25, true, "25", 3},
      {"negative allowed", -5, true, "-5", 3},
      {"negative not allowed", -5, false, "0", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(*this, {manager(*this, "Manager", {{"initialScore", c.initialScore}, {"allowNegative", c.allowNegative}},
                              true, true, "CountingManager")});
    world->scoreSum().add(1000);  // the kit's score from before this start
    script<CountingManager>("Manager").updates = 0;
    frames(1);
    EXPECT_EQ(labelText("Score"), c.shown);
    EXPECT_EQ(world->scoreSum().score(), std::stoi(c.shown));
    EXPECT_EQ(script<CountingManager>("Manager").updates, c.updates);
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(Manager, LaterAdditionsAreShownAndClampedByAllowNegative) {
  for (bool allowNegative : {true, false}) {
    SCOPED_TRACE(allowNegative);
    startWith(*this, {manager(*this, "Manager", {{"initialScore", 3}, {"allowNegative", allowNegative}})});
    frames(1);
    world->scoreSum().add(4);
    EXPECT_EQ(labelText("Score"), "7");
    world->scoreSum().add(-10);
    EXPECT_EQ(labelText("Score"), allowNegative ? "-3" : "0");
  }
}

TEST_F(Manager, TheHighScore) {
  struct Case {
    const char* name;
    bool storeHighScore;
    std::optional<int32_t> stored;
    int32_t kitHighScore;  // afterwards; the kit held 99 before
    const char* shown;     // "-" is the label's scene text
  };
  const Case cases[] = {
      {"stored high score", true, 300, 300, "300"},
      {"none stored: 0, label untouched", true, std::nullopt, 0, "-"},
      {"not kept: never read", false, 300, 99, "-"},
      {"not kept, none stored", false, std::nullopt, 99, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.stored) prefs.setInt("sumHS", *c.stored);
    startWith(*this, {manager(*this, "Manager", {{"storeHighScore", c.storeHighScore}})});
    world->scoreSum().setHighScore(99);
    frames(1);
    EXPECT_EQ(world->scoreSum().highScore(), c.kitHighScore);
    EXPECT_EQ(labelText("High"), c.shown);
    command("Manager", "SumScoreManager", "UpdatedHS");
    EXPECT_EQ(labelText("High"), c.storeHighScore ? std::to_string(c.kitHighScore) : "-");
    EXPECT_EQ(storedInt("sumHS"), c.stored) << "the manager never writes it";
  }
}

TEST_F(Manager, MissingLabelsAreReportedAtCreationOnly) {
  struct Case {
    const char* name;
    bool field, highScoreField, storeHighScore;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"both set", true, true, true, {}},
      {"no field", false, true, true, {kMissingField}},
      {"no high-score field", true, false, true, {kMissingHighScoreField}},
      {"neither", false, false, true, {kMissingField, kMissingHighScoreField}},
      {"no high-score field and none kept", true, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    prefs.setInt("sumHS", 8);
    startWith(*this, {manager(*this, "Manager", {{"storeHighScore", c.storeHighScore}, {"initialScore", 2}}, c.field,
                              c.highScoreField)});
    EXPECT_EQ(lines(), c.errors);
    frames(1);
    world->scoreSum().add(1);
    EXPECT_TRUE(lines().empty()) << "the updates skip a missing label";
    EXPECT_EQ(labelText("Score"), c.field ? "3" : "-");
  }
}

TEST_F(Manager, ASecondManagerDestroysItselfAndLeavesTheFirstInCharge) {
  startWith(*this, {manager(*this, "First", {{"initialScore", 5}}),
                    manager(*this, "Second", {{"initialScore", 7}}, false, false)});
  EXPECT_THAT(lines(), ElementsAre(kMissingField, kMissingHighScoreField)) << "the second still reports its own";
  EXPECT_EQ(instance(*this), &script<scores::SumScoreManager>("First"));
  frames(1);
  EXPECT_EQ(world->scene().findPath("Second"), nullptr);
  EXPECT_EQ(instance(*this), &script<scores::SumScoreManager>("First"));
  EXPECT_EQ(world->scoreSum().score(), 5) << "the second never restarted the running score";
  EXPECT_EQ(labelText("Score"), "5");
  EXPECT_TRUE(lines().empty());
}

TEST_F(Manager, TheNextScenesManagerTakesThePlaceOfTheUnloadedOne) {
  auto scenes = std::vector<engine::SceneDesc>{
      scene("Level", {label("Score"), label("High"), manager(*this, "Manager", {{"initialScore", 5}})}),
      scene("Next", {label("Score"), label("High"), manager(*this, "Manager", {{"initialScore", 9}})})};
  start(std::move(scenes));
  frames(1);
  world->scoreSum().add(10);
  world->scene().load("Next");
  frames(2);
  EXPECT_EQ(instance(*this), &script<scores::SumScoreManager>("Manager"));
  EXPECT_EQ(world->scoreSum().score(), 9) << "each start resets the running score";
  EXPECT_EQ(labelText("Score"), "9");
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace scorestest
