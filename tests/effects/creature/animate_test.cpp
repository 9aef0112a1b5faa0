// The creature pose animator and the label changers of its buttons.
#include <algorithm>

#include "effects/creature/animate.h"
#include "effects/creature/change_button_text.h"
#include "effects/effects_fixture.h"
#include "host/ui.h"

namespace effectstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kButtons[] = {"Stand", "Aggressive", "Sit", "Lay", "Consume", "Walk"};
const char* const kCommands[] = {"StandButtonClicked", "AggressiveButtonClicked", "SitButtonClicked",
                                 "LayButtonClicked",   "ConsumeButtonClicked",    "WalkButtonClicked"};

class AnimateTest : public EffectsFixture {
 protected:
  void SetUp() override {
    // Every transition state, and the buttons' alternatives, start with the creature's name; each is listed once.
    nlohmann::json states = {"CreatureIdle"};
    const auto add = [&](const char* name) {
      const std::string state = std::string("Creature") + name;
      if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    };
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r)
        if (const char* t = effects::Animate::Transition(c, r)) add(t);
    for (const char* alt : {"Roar", "Howl", "Stretch", "Stand", "Sit", "Lay", "Consume"}) add(alt);
    assets = {{"animatorControllers", {{"Creature", {{"states", states}, {"parameters", {{"Move", 0}}}}}}}};
    std::vector<engine::ObjectDesc> roots{object("Creature", {component("Animator", {{"controller", "Creature"}}), component("Animate")})};
    for (const char* b : kButtons) {
      auto label = object("Label", {component("Text", {{"text", b}})});
      roots.push_back(object(b, {component("ChangeButtonText", {{"AnimationNames", {"Roar", "Howl", "Stretch"}}})}, {label}));
    }
    start({scene("S", roots)});
    frames(1);
    lines();
  }
  effects::Animate& animate() { return script<effects::Animate>("Creature"); }
  void press(int button) { command("Creature", "Animate", kCommands[button]); }
  std::string label(const char* button) { return at(std::string(button) + "/Label").component<host::Text>()->text; }
  float move() { return animatorAt("Creature").getFloat("Move"); }
};

// Every cell of the transition table: the state cross-faded to from
// (row: pose the creature is in; column: pose requested), "" for none.
TEST_F(AnimateTest, ThePoseStepCrossFadesThroughTheTransitionTable) {
  const char* const table[6][6] = {
      {"", "IdleToAggressive", "IdleToSit", "IdleToLay", "", "IdleToConsume"},
      {"AggressiveToIdle", "", "AggressiveToSitTrans", "AggressiveToLayTrans", "AggressiveToIdle", "AggressiveToEat"},
      {"SitToIdle", "SitToAggressiveTrans", "", "SitToLay", "SitToIdle", "SitToEat"},
      {"LayToIdle", "LayToAggressiveTrans", "LayToSit", "", "LayToIdle", "LayToEat"},
      {"Idle", "IdleToAggressive", "IdleToSit", "IdleToLay", "", "IdleToConsume"},
      {"Idle", "IdleToAggressive", "IdleToSit", "IdleToLay", "", "IdleToConsume"},
  };
  for (int current = 0; current < 6; ++current)
    for (int requested = 0; requested < 6; ++requested) {
      animate().CurrentPose = current;
      animate().Pose = requested;
      animate().ChangePose = true;
      frames(1);
      const std::string want = table[current][requested];
      EXPECT_EQ(crossFades("Creature"),
                want.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Creature" + want + " 0.25"})
          << current << " -> " << requested;
      EXPECT_EQ(animate().CurrentPose, requested);
      EXPECT_FALSE(animate().ChangePose);
    }
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(AnimateTest, OutOfRangePosesCrossFadeNothing) {
  animate().CurrentPose = 7;
  animate().Pose = 1;
  animate().ChangePose = true;
  frames(1);
  EXPECT_EQ(animate().CurrentPose, 7) << "an unknown current pose keeps its value";
  animate().CurrentPose = 0;
  animate().Pose = -1;
  animate().ChangePose = true;
  frames(1);
  EXPECT_EQ(animate().CurrentPose, -1);
  EXPECT_THAT(crossFades("Creature"), IsEmpty());
}

TEST_F(AnimateTest, SittingFromTheStartCrossFadesNextFrameAndRestoresTheStandLabel) {
  at("Stand/Label").component<host::Text>()->text = "Roar";
  script<effects::ChangeButtonText>("Stand").ValuetoGet = 2;
  press(2);
  EXPECT_THAT(crossFades("Creature"), IsEmpty()) << "a command only records the request";
  EXPECT_EQ(label("Stand"), "Stand");
  EXPECT_EQ(script<effects::ChangeButtonText>("Stand").ValuetoGet, 0);
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureIdleToSit 0.25"));
  EXPECT_THAT(lines(), ElementsAre("info: change button name and it is now Stand", "info: Change Pose"));
  EXPECT_EQ(animate().CurrentPose, 2);
}

TEST_F(AnimateTest, ARepeatedPressPlaysTheAnimationOnTheButtonsLabel) {
  press(2);
  frames(1);
  command("Sit", "ChangeButtonText", "ChangeText");
  EXPECT_EQ(label("Sit"), "Roar");
  crossFades("Creature");
  press(2);
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureRoar 0.50"));
  EXPECT_EQ(animate().CurrentPose, 2);

  press(0);  // Stand before anything else counts as repeated only at the start; here it changes pose
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureSitToIdle 0.25"));
}

TEST_F(AnimateTest, StandFirstIsARepeatedPress) {
  press(0);
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureStand 0.50"));
  EXPECT_FALSE(animate().ChangePose);
  EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(AnimateTest, WalkStepsMoveUpAndDownAndStandingAgainCrossFadesToIdle) {
  std::vector<int32_t> steps;
  for (int i = 0; i < 10; ++i) {
    press(5);
    steps.push_back(animate().Move);
    EXPECT_EQ(move(), static_cast<float>(animate().Move));
    frames(1);
  }
  EXPECT_THAT(steps, ElementsAre(1, 2, 3, 4, 5, 4, 3, 2, 1, 2));
  EXPECT_EQ(animate().CurrentPose, 4);
  EXPECT_THAT(crossFades("Creature"), IsEmpty()) << "standing to walking has no transition";
  EXPECT_THAT(lines(), ElementsAre("info: change button name and it is now Stand", "info: Change Pose"))
      << "repeated walk presses change only the step";
  press(0);
  EXPECT_EQ(move(), 0.0f);
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureIdle 0.25"));
  EXPECT_EQ(label("Walk"), "Walk");
}

TEST_F(AnimateTest, CommandsWithinOneFrameCollapseIntoTheLast) {
  press(1);
  press(3);
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureIdleToLay 0.25"));
  EXPECT_EQ(animate().CurrentPose, 3);
}

TEST_F(AnimateTest, AMissingLabelIsANullReferenceErrorAndTheSceneGoesOn) {
  world->scene().destroy(at("Stand/Label"));
  frames(1);
  press(2);
  EXPECT_THAT(errors(), ElementsAre("error: a reference to a destroyed or unassigned object was used "
                                    "(Animate.SitButtonClicked on \"Creature\")"));
  frames(1);
  EXPECT_THAT(crossFades("Creature"), ElementsAre("CreatureIdleToSit 0.25")) << "the request made before the error stands";
}

TEST_F(AnimateTest, ALabelChangerWalksItsNamesAndWrapsAndReportsAShortList) {
  auto& changer = script<effects::ChangeButtonText>("Lay");
  EXPECT_EQ(changer.AnimationSelected, "Roar");
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    command("Lay", "ChangeButtonText", "ChangeText");
    shown.push_back(label("Lay"));
  }
  EXPECT_THAT(shown, ElementsAre("Roar", "Howl", "Stretch", "Roar"));
  EXPECT_EQ(changer.ValuetoGet, 1);
  changer.ValuetoGet = 3;
  command("Lay", "ChangeButtonText", "ChangeText");
  EXPECT_THAT(errors(), ElementsAre("error: ChangeButtonText on \"Lay\": AnimationNames has no entry 3 (it has 3)"));
  EXPECT_EQ(label("Lay"), "Roar");
  command("Lay", "ChangeButtonText", "ChangeText");
  EXPECT_EQ(label("Lay"), "Roar") << "the list starts again";
}

}  // namespace
}  // namespace effectstest
