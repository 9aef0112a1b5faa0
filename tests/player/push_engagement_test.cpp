// The push-and-pull action: the search, the entry, the release, the break
// conditions, the collision-side flags and the order of the events.
#include "push_fixture.h"

namespace playertest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PushEngagement : public PushFixture {};

struct EngageCase {
  const char* name;
  PushSetup setup;
  std::function<void(PushFixture&)> before;  // run before the first frame
  bool found;
};

class PushEngagementCases : public PushFixture, public ::testing::WithParamInterface<EngageCase> {};

TEST_P(PushEngagementCases, TakesOnlyAUsablePushPoint) {
  const EngageCase& c = GetParam();
  startPush(c.setup);
  if (c.before) c.before(*this);
  frame(true);
  const std::vector<std::string> expected =
      c.found ? std::vector<std::string>{"onFindObject", "onStart"} : std::vector<std::string>{};
  EXPECT_EQ(events("Player"), expected);
  EXPECT_EQ(action().isStarted, c.found);
  EXPECT_EQ(kitEnabled(), !c.found);
  frames(10);
  EXPECT_EQ(action().isPushingPulling, c.found);
}

PushSetup withController(nlohmann::json fields) {
  PushSetup s;
  s.controller = std::move(fields);
  return s;
}
PushSetup withPushable(nlohmann::json fields) {
  PushSetup s;
  s.pushable = std::move(fields);
  return s;
}
PushSetup withoutPushable() {
  PushSetup s;
  s.withPushable = false;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Search, PushEngagementCases,
    ::testing::Values(
        EngageCase{"Usable", {}, nullptr, true},
        EngageCase{"LayerMaskZeroFindsNothing", withController({{"pushpullLayer", 0}}), nullptr, false},
        EngageCase{"ObjectStillMoving", {}, [](PushFixture& f) { f.crateBody().setVelocity({0, 0, 1e-6f}); }, false},
        EngageCase{"ObjectStopping", withPushable({{"stopping", true}}), nullptr, false},
        EngageCase{"PointWithoutPushable", withoutPushable(), nullptr, false},
        EngageCase{"FacingAway", {}, [](PushFixture& f) { f.at("Player").setEulerAngles({0, 180, 0}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PushEngagement, TheEntryEndsOneFrameAfterItsProgressReachesOneExactlyInPlace) {
  PushSetup s;
  s.controller = {{"enterCurve", "Overshoot"}};
  s.pointPosition = {0.2f, 0.3f, -0.5f};  // off centre and higher than the character's feet
  startPush(s);
  at("Player").setPosition({0.1f, 0, 0});
  frame(true);
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(action().isStarted);
    EXPECT_FALSE(action().isPushingPulling) << "frame " << i;
    EXPECT_LE(animator().getIKPositionWeight(host::AvatarIKGoal::LeftHand), 1.0f) << "the goal clamps the curve's 1.5";
    frame(true, {{"Vertical", 1}, {"Horizontal", 1}});  // the button and the stick do nothing during the entry
  }
  EXPECT_FALSE(action().isPushingPulling);
  EXPECT_EQ(events("Player"), (std::vector<std::string>{"onFindObject", "onStart"}));
  frame();
  EXPECT_TRUE(action().isPushingPulling);
  EXPECT_EQ(action().weight, 1.0f);
  // Off centre the character keeps its sideways offset along the face, and its own height.
  EXPECT_EQ(at("Player").position(), host::Vec3(0.1f, 0, 0.5f));
  EXPECT_NEAR(glm::dot(at("Player").rotation(), host::Quat(1, 0, 0, 0)), 1.0f, 1e-6f);
  EXPECT_THAT(events("Crate"), ElementsAre("onEnterPushMode"));
  EXPECT_THAT(plays(), ElementsAre("StartPushAndPull"));
  EXPECT_EQ(crateBody().velocity(), host::Vec3(0, 0, 0));
}

TEST_F(PushEngagement, CallsGoThroughTheOverridableOperation) {
  PushSetup s;
  s.controllerClass = "FixedTargetPush";
  startPush(s);
  frame(true);
  frames(8);
  EXPECT_EQ(at("Player").position(), host::Vec3(0.25f, 0, 0.4f)) << "the override's point, at the character's height";
}

TEST_F(PushEngagement, TheButtonReleasesWithTheStopStateAndTheKitReturnsAtTheEndOfTheFrame) {
  startPush();
  engage();
  events("Player");
  events("Crate");
  frame(true);
  EXPECT_FALSE(action().isStarted);
  EXPECT_FALSE(action().isStoping) << "the second step ran at the end of the frame";
  EXPECT_EQ(action().weight, 0.0f);
  EXPECT_TRUE(kitEnabled());
  EXPECT_EQ(events("Player"), (std::vector<std::string>{"onLostObject", "onFinish"}));
  EXPECT_THAT(events("Crate"), ElementsAre("onLeavePushMode"));
  EXPECT_EQ(plays().back(), "StopPushAndPull");
  EXPECT_EQ(animator().getFloat("InputMagnitude"), 0.0f);
  frame();
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onFindObject"}) << "the crate is in reach again";
  EXPECT_EQ(animator().getIKPositionWeight(host::AvatarIKGoal::LeftHand), 0.0f) << "the hands let go";
  EXPECT_EQ(animator().getIKPositionWeight(host::AvatarIKGoal::RightHand), 0.0f);
}

TEST_F(PushEngagement, DriftingFromTheAnchorReleasesWithTheStopState) {
  startPush();
  engage();
  events("Player");
  at("Player").setPosition({0.3f, 0, 0.5f});
  frame();
  EXPECT_FALSE(action().isStarted);
  EXPECT_TRUE(kitEnabled());
  EXPECT_EQ(plays().back(), "StopPushAndPull");
  EXPECT_TRUE(at("Player").component<host::CharacterMotor>()->isGrounded);
  // The search runs in the frame of the release, between its two steps.
  EXPECT_EQ(events("Player"), (std::vector<std::string>{"onLostObject", "onFindObject", "onFinish"}));
}

TEST_F(PushEngagement, NoEntryStartsInTheFrameOfABreak) {
  startPush();
  engage();
  events("Player");
  at("Player").setPosition({0.3f, 0, 0.5f});
  frame(true);  // the break releases, the search finds the crate again, the button is down
  EXPECT_EQ(events("Player"), (std::vector<std::string>{"onLostObject", "onFindObject", "onFinish"}));
  EXPECT_FALSE(action().isStarted);
  EXPECT_TRUE(kitEnabled());
  frame(true);
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onStart"}) << "the next press takes hold again";
}

TEST_F(PushEngagement, LosingTheGroundFallsAndReleasesWithoutTheStopState) {
  startPush();
  engage();
  at("Floor").setActive(false);
  frame();
  EXPECT_FALSE(action().isStarted);
  EXPECT_FALSE(at("Player").component<host::CharacterMotor>()->isGrounded);
  EXPECT_FALSE(animator().getBool("IsGrounded"));
  EXPECT_THAT(plays(), ElementsAre("StartPushAndPull", "Falling"));
}

TEST_F(PushEngagement, StandingJustPastARaisedEdgeStaysGrounded) {
  startPush();
  engage();
  // Everything 3 up, the floor's edge 0.2 in front of the character's feet: the ray
  // down misses, the sphere touches the edge, and the ground distance comes from
  // where it touched whether or not the short line down from there hits.
  at("Floor").setPosition({0, 2.5f, -19.7f});
  at("Crate").setPosition({0, 3.52f, 1.5f});
  at("Player").setPosition({0, 3, 0.5f});
  frame();
  EXPECT_TRUE(action().isPushingPulling);
  EXPECT_TRUE(at("Player").component<host::CharacterMotor>()->isGrounded);
  EXPECT_NEAR(at("Player").component<host::CharacterMotor>()->groundHit.point.y, 3.0f, 1e-4f);
}

TEST_F(PushEngagement, AnUnusablePointKeepsTheHeldOneAndAMissDropsItOnce) {
  startPush();
  frame();
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onFindObject"});
  crateBody().setVelocity({0, 0, 1e-6f});
  frame();
  EXPECT_THAT(events("Player"), IsEmpty()) << "the moving crate's point is still the held one";
  EXPECT_TRUE(action().pushPoint);
  at("Player").setEulerAngles({0, 180, 0});
  frames(2);
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onLostObject"});
  EXPECT_FALSE(action().pushPoint);
}

TEST_F(PushEngagement, ReachingFromOnePointStraightToAnotherFindsItWithoutALoss) {
  PushSetup s;
  s.secondCrate = true;
  startPush(s);
  frame();
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onFindObject"});
  at("Player").setPosition({1.1f, 0, 0});
  frame();
  EXPECT_EQ(events("Player"), std::vector<std::string>{"onFindObject"});
  EXPECT_EQ(&action().pushPoint->object(), &at("Other/Front"));
}

TEST_F(PushEngagement, TheEventsComeInOrderOverAWholePush) {
  startPush();
  engage();
  frames(30, {{"Vertical", 1}});
  frames(30);
  frame(true);
  const auto player = events("Player");
  EXPECT_EQ(player, (std::vector<std::string>{"onFindObject", "onStart", "onLostObject", "onFinish"}));
  const auto crate = events("Crate");
  ASSERT_GE(crate.size(), 5u);
  EXPECT_EQ(crate.front(), "onEnterPushMode");
  EXPECT_EQ(crate[1], "onStartMove");
  const auto stop = std::find(crate.begin(), crate.end(), "onStopMove");
  ASSERT_NE(stop, crate.end());
  EXPECT_EQ(*(stop - 1), "onSpeedChanged=0.000000");
  EXPECT_EQ(crate.back(), "onLeavePushMode");
}

TEST_F(PushEngagement, EventsRunTheirBindingsInOrderWithTheirFloat) {
  const nlohmann::json clicked = {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", "Clicked"}};
  const nlohmann::json value = {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", "Value"}};
  PushSetup s;
  s.probe = true;
  s.controller = {{"onStart", {clicked, clicked}}};
  s.pushable = {{"onSpeedChanged", {value}}};
  startPush(s);
  frame();
  lines();
  frame(true);
  EXPECT_THAT(lines(), ElementsAre("info: probe.clicked", "info: probe.clicked"));
  frames(8);
  frames(3, {{"Vertical", 1}});
  // Moving shows from the frame after the body first moved, each speed as a whole percentage.
  EXPECT_THAT(lines(), ElementsAre("info: probe.value 24", "info: probe.value 34"));
  frames(2);
  EXPECT_THAT(lines(), ElementsAre("info: probe.value 0", "info: probe.value 0")) << "still moving at 0, then stopped";
}

struct SideCase {
  const char* name;
  std::vector<host::Vec3> normals;  // in the character's frame (it faces +z)
  bool left, right, back;
};

class CollisionSides : public PushFixture, public ::testing::WithParamInterface<SideCase> {};

TEST_P(CollisionSides, EachStayReplacesAllThreeFlags) {
  const SideCase& c = GetParam();
  startPush();
  frame();
  host::Collision first;
  first.contacts = {{{0, 0, 0}, {-1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 1}}};
  action().onCollisionStay(first);
  host::Collision collision;
  for (auto n : c.normals) collision.contacts.push_back({{0, 0, 0}, n});
  action().onCollisionStay(collision);
  EXPECT_EQ(action().isCollidingLeft, c.left);
  EXPECT_EQ(action().isCollidingRight, c.right);
  EXPECT_EQ(action().isCollidingBack, c.back);
}

INSTANTIATE_TEST_SUITE_P(
    Normals, CollisionSides,
    ::testing::Values(SideCase{"None", {}, false, false, false},
                      SideCase{"FromTheRight", {{-1, 0, 0}}, false, true, false},
                      SideCase{"FromTheLeft", {{1, 0, 0}}, true, false, false},
                      SideCase{"FromBehind", {{0, 0, 1}}, false, false, true},
                      SideCase{"AheadIsNoSide", {{0, 0, -1}}, false, false, false},
                      SideCase{"JustUnderTwentyDegrees", {{-1, 0, 0.36f}}, false, true, false},
                      SideCase{"JustOverTwentyDegrees", {{-1, 0, 0.37f}}, false, false, false},
                      SideCase{"GroundBelowIsNoSide", {{0, 1, 0}}, false, false, false},
                      SideCase{"ZeroNormalCountsAsEverySide", {{0, 0, 0}}, true, true, true},
                      SideCase{"TwoPointsAddUp", {{1, 0, 0}, {0, 0, 1}}, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playertest
