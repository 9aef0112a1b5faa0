// The animator: controller start values, damping against its closed form,
// plays and cross-fades with their record, hand goals, the animation update
// in the frame, and curves against hand-computed values.
#include <cmath>

#include "support/world_fixture.h"

#include "engine/animation/animator.h"
#include "host/animation.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Checks animators and curves inside a started world. The constructor fills the assets with one
// controller and three curves, a test then starts a scene, usually around an object named
// Creature, and the checks read the animator's state, its records or the logged lines. The assets
// have to be in place before start(), because the animator takes its first state and parameter
// values from the controller.
class Animation : public WorldFixture {
 protected:
  Animation() {
    // The JSON type sets the kind of parameter: the tests read 2 as a float and true as a bool. A
    // curve key is a time and a value, optionally followed by two tangents.
    assets = nlohmann::json::parse(R"({
      "animatorControllers": {"Creature": {"states": ["Idle", "Sit", "Walk"],
                                           "parameters": {"Move": 2, "IsGrounded": true}}},
      "curves": {"Ramp": {"keys": [[0, 0], [1, 2], [3, 0]]},
                 "Ease": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
                 "Empty": {"keys": []}}})");
  }
  void startWithAnimator(std::vector<engine::ComponentDesc> more = {}) {
    more.insert(more.begin(), component("Animator", {{"controller", "Creature"}}));
    start({scene("S", {object("Creature", std::move(more))})});
  }
  // The cast is to a reference, so an animator of another type throws std::bad_cast instead of
  // giving a null pointer.
  engine::EngineAnimator& animator() { return dynamic_cast<engine::EngineAnimator&>(*at("Creature").component<host::Animator>()); }
  float curve(const char* name, float t) {
    return world->assets().find("curves", name).as<host::AnimationCurve>()->evaluate(t);
  }
};

TEST_F(Animation, StartsInTheFirstStateWithTheControllersStartValues) {
  startWithAnimator();
  EXPECT_EQ(animator().currentState(), "Idle");
  EXPECT_EQ(animator().getFloat("Move"), 2.0f);
  EXPECT_TRUE(animator().getBool("IsGrounded"));
  EXPECT_EQ(animator().getIKPositionWeight(host::AvatarIKGoal::LeftHand), 0.0f);
  EXPECT_EQ(animator().getIKPosition(host::AvatarIKGoal::RightHand), host::Vec3(0, 0, 0));
}

// Each damped write keeps exp(-0.05 / 0.2), about 0.7788, of the distance to the target 1. From 0
// the value goes to 0.2212, then 0.3935, and reaches about 0.9933 after 20 writes.
TEST_F(Animation, DampedWritesFollowTheClosedForm) {
  startWithAnimator();
  engine::EngineAnimator& a = animator();
  // Needed because the controller starts Move at 2, while the closed form below starts from 0.
  a.setFloat("Move", 0.0f);
  double expected = 0;
  for (int i = 0; i < 20; ++i) {
    a.setFloat("Move", 1.0f, 0.2f, 0.05f);
    expected = 1.0 + (expected - 1.0) * std::exp(-0.05 / 0.2);
    EXPECT_NEAR(a.getFloat("Move"), expected, 1e-5) << "write " << i;
  }
  a.setFloat("Move", 3.0f, 0.2f, 0.0f);
  EXPECT_NEAR(a.getFloat("Move"), expected, 1e-6) << "no time passed: no change";
  a.setFloat("Move", 3.0f, 0.0f, 0.05f);
  EXPECT_EQ(a.getFloat("Move"), 3.0f) << "no damping time: at once";
}

// Move exists, but as a float, so setting it as a bool is refused like an unknown name. The three
// refused calls log an error and leave no record, hence three records for six calls.
TEST_F(Animation, PlaysCrossFadesAndWritesAreRecordedAndUnknownNamesChangeNothing) {
  startWithAnimator();
  engine::EngineAnimator& a = animator();
  a.crossFade("Sit", 0.25f);
  a.play("Walk");
  a.setBool("IsGrounded", false);
  a.play("Fly");
  a.setFloat("Speed", 1);
  a.setBool("Move", true);
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_FALSE(a.getBool("IsGrounded"));
  EXPECT_EQ(a.getFloat("Move"), 2.0f);
  using K = engine::AnimatorRecord::Kind;
  ASSERT_EQ(a.records().size(), 3u);
  EXPECT_EQ(a.records()[0].kind, K::CrossFade);
  EXPECT_EQ(a.records()[0].value, 0.25f);
  EXPECT_EQ(a.records()[1].kind, K::Play);
  EXPECT_EQ(a.records()[2].kind, K::Bool);
  EXPECT_THAT(lines(), ElementsAre("error: Animator on \"Creature\" has no state \"Fly\"",
                                   "error: Animator on \"Creature\" has no float parameter \"Speed\"",
                                   "error: Animator on \"Creature\" has no bool parameter \"Move\""));
}

TEST_F(Animation, HandGoalsHoldFromTheirSettingToTheNextPhysicsStep) {
  fixedTimestep = 0.02f;
  startWithAnimator();
  engine::EngineAnimator& a = animator();
  a.setIKPositionWeight(host::AvatarIKGoal::LeftHand, 1.5f);
  a.setIKPositionWeight(host::AvatarIKGoal::RightHand, -1.0f);
  a.setIKPosition(host::AvatarIKGoal::LeftHand, {1, 2, 3});
  EXPECT_EQ(a.getIKPositionWeight(host::AvatarIKGoal::LeftHand), 1.0f);
  EXPECT_EQ(a.getIKPositionWeight(host::AvatarIKGoal::RightHand), 0.0f);
  world->frame(0.01, {});  // no physics step falls due
  EXPECT_EQ(a.getIKPositionWeight(host::AvatarIKGoal::LeftHand), 1.0f);
  world->frame(0.01, {});
  EXPECT_EQ(a.getIKPositionWeight(host::AvatarIKGoal::LeftHand), 0.0f);
  EXPECT_EQ(a.getIKPosition(host::AvatarIKGoal::LeftHand), host::Vec3(1, 2, 3)) << "only weights go back";
}

TEST_F(Animation, AScriptThatOnlyHasAMotionCallbackHearsEveryAnimationUpdate) {
  start({scene("S", {object("Creature", {component("Animator", {{"controller", "Creature"}}), component("MotionOnly")})})});
  frames(2);
  EXPECT_THAT(lines(), ElementsAre("info: motion", "info: motion"));
}

// Each phase runs for all three objects before the next begins. Plain has no animator and the one
// on Off is disabled, so the animator move line comes from Creature alone.
TEST_F(Animation, TheAnimationUpdateRunsBetweenTheFrameRoutinesAndTheAfterFrameSteps) {
  start({scene("S", {object("Creature", {component("Animator", {{"controller", "Creature"}}), recorder("c", true)}),
                     object("Plain", {recorder("p", true)}),
                     object("Off", {component("Animator"), recorder("o", true)})})});
  at("Off").component<host::Animator>()->setEnabled(false);
  frames(1);
  // Discards the lines of the first frame, so the comparison covers just the second.
  lines();
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: c.physics", "info: p.physics", "info: o.physics", "info: c.frame", "info: p.frame",
                                   "info: o.frame", "info: c.animator move", "info: c.after", "info: p.after", "info: o.after",
                                   "info: c.end", "info: p.end", "info: o.end"));
}

// Ramp runs straight between its keys, so time 2, halfway from 2 down to 0, gives 1; times outside
// the keys take the nearest end value. Ease at 0.25 gives 0.1875 - 0.03125 = 0.15625. A curve
// without keys gives 0.
TEST_F(Animation, CurvesMatchHandComputedValues) {
  // The scene can be empty, but curve() looks its assets up through the world, so one must be
  // started.
  start({scene("S", {})});
  struct Point {
    const char* curve;
    float time, value;
  } points[] = {
      {"Ramp", -1, 0},    {"Ramp", 0.5f, 1},  {"Ramp", 1, 2},      {"Ramp", 2, 1},    {"Ramp", 5, 0},
      // Flat tangents: 3s^2 - 2s^3.
      {"Ease", 0.25f, 0.15625f}, {"Ease", 0.5f, 0.5f}, {"Ease", 0.75f, 0.84375f},
      {"Empty", 3, 0},
  };
  for (const Point& p : points) EXPECT_NEAR(curve(p.curve, p.time), p.value, 1e-6) << p.curve << " at " << p.time;
}

}  // namespace
}  // namespace enginetest
