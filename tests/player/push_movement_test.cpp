// The push-and-pull action while pushing: the stick's filtering, the push
// permissions, the object's speed, the animator's inputs, the character
// following the object, and the hands placed at most once per physics step.
#include <cmath>

#include "push_fixture.h"

namespace playertest {
namespace {

// Checks the pushing phase of the action by playing short scenes frame by frame and reading the
// probe, the crate's body and the animator afterwards. A test builds the scene with startPush,
// calls engage to take hold and finish the entry, then feeds stick axes; the two hand tests press
// the key themselves because they watch the entry. The parameterised suites put scene settings or
// axes in a row struct and reuse one body. Expected values depend on the number of frames run,
// since the input weight and the animator's floats approach their targets gradually, so changing a
// frame count means recomputing them.
class PushMovement : public PushFixture {};

// The direction is in the character's frame, x to the right and z ahead, which equals world axes
// here because the character faces +z. The two inputs are kept apart from it because an axis can
// survive while its direction is refused, as the permission tests show.
struct StickCase {
  const char* name;
  float h, v;
  host::Vec3 direction;  // directionScale after one frame
  float inputHorizontal, inputVertical;
};

class StickRows : public PushFixture, public ::testing::WithParamInterface<StickCase> {};

// The rows bracket the dead zone from both sides: 0.7 is dropped to 0 while 0.85 passes with its
// value unchanged, not rescaled. With {0.3, 0.9} only the forward axis survives, and {0.6, 0.6}
// loses both, although its length of about 0.85 would pass on a single axis.
TEST_P(StickRows, OneAxisPassesTheDeadZone) {
  const StickCase& c = GetParam();
  startPush();
  engage();
  frames(40, {{"Horizontal", c.h}, {"Vertical", c.v}});
  EXPECT_EQ(action().directionScale, c.direction);
  EXPECT_EQ(action().inputHorizontal, c.inputHorizontal);
  EXPECT_EQ(action().inputVertical, c.inputVertical);
  const bool moves = c.direction != host::Vec3(0, 0, 0);
  EXPECT_EQ(action().isMoving, moves);
  if (moves) {
    // The weight closes 8/60 of the remaining gap per frame, so after 40 frames about (52/60)^40 =
    // 0.003 is left, which clears the 0.99 bound.
    EXPECT_GT(action().inputWeight, 0.99f);
    // The crate goes along the request, scaled by the input weight; the character follows.
    const host::Vec3 v = crateBody().velocity();
    EXPECT_NEAR(v.x, c.direction.x * action().inputWeight, 1e-5f);
    EXPECT_NEAR(v.z, c.direction.z * action().inputWeight, 1e-5f);
    EXPECT_EQ(at("Player").component<host::RigidBody>()->velocity(), v);
  } else {
    EXPECT_LT(action().inputWeight, 0.01f) << "falls toward 0";
    EXPECT_EQ(crateBody().velocity(), host::Vec3(0, 0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stick, StickRows,
    ::testing::Values(StickCase{"DiagonalDropsBoth", 0.6f, 0.6f, {0, 0, 0}, 0, 0},
                      StickCase{"MostlyForward", 0.3f, 0.9f, {0, 0, 0.9f}, 0, 0.9f},
                      StickCase{"MostlySideways", 0.9f, 0.4f, {0.9f, 0, 0}, 0.9f, 0},
                      StickCase{"SidewaysUnderTheDeadZone", 0.7f, 0, {0, 0, 0}, 0, 0},
                      StickCase{"Back", 0, -1, {0, 0, -1}, 0, -1},
                      StickCase{"Left", -0.85f, 0, {-0.85f, 0, 0}, -0.85f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PermissionCase {
  const char* name;
  nlohmann::json point;     // push point fields
  nlohmann::json pushable;  // pushable fields
  float h, v;
};

class Permissions : public PushFixture, public ::testing::WithParamInterface<PermissionCase> {};

// A refused direction is cleared after the axis has been filtered, so the input fields keep the
// full stick value while the direction, the crate's velocity and the moving flag stay at rest. The
// rows use full deflection to make sure the dead zone is not what stops the push.
TEST_P(Permissions, AForbiddenDirectionDoesNotMoveButKeepsTheAxis) {
  const PermissionCase& c = GetParam();
  PushSetup s;
  s.point = c.point;
  s.pushable = c.pushable;
  startPush(s);
  engage();
  frames(40, {{"Horizontal", c.h}, {"Vertical", c.v}});
  EXPECT_EQ(action().directionScale, host::Vec3(0, 0, 0));
  EXPECT_EQ(crateBody().velocity(), host::Vec3(0, 0, 0));
  EXPECT_FALSE(action().isMoving);
  EXPECT_EQ(action().inputHorizontal, c.h) << "the axis value stays";
  EXPECT_EQ(action().inputVertical, c.v);
  EXPECT_NEAR(animator().getFloat("InputVertical"), 0.0f, 1e-6f) << "damped toward 0 while nothing moves";
  // No request drives it toward 1 (damped over 0.2 s from the 0 of the entry; the
  // frame that ends the entry already moves).
  EXPECT_NEAR(animator().getFloat("InputMagnitude"), 1.0f - std::exp(-41.0f / 60.0f / 0.2f), 1e-4f);
}

// The first four rows switch off one permission on the push point and push that same way. The last
// leaves the point at its defaults and blocks the pushable object instead, so both sources of a
// refusal are covered.
INSTANTIATE_TEST_SUITE_P(
    Flags, Permissions,
    ::testing::Values(PermissionCase{"Forward", {{"canPushForward", false}}, nlohmann::json::object(), 0, 1},
                      PermissionCase{"Back", {{"canPushBack", false}}, nlohmann::json::object(), 0, -1},
                      PermissionCase{"Left", {{"canPushLeft", false}}, nlohmann::json::object(), -1, 0},
                      PermissionCase{"Right", {{"canPushRight", false}}, nlohmann::json::object(), 1, 0},
                      PermissionCase{"BlockedObject", nlohmann::json::object(), {{"blocked", true}}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The contact is handed to the action directly, with no wall in the scene. Its normal points along
// +z, the way the character faces, so the surface counts as lying behind it. The direction is read
// only after the fifth frame, so this single report must still hold back the pull by then.
TEST_F(PushMovement, AnObstacleBehindStopsPullingButNotPushing) {
  startPush();
  engage();
  host::Collision wall;
  wall.contacts = {{{0, 0, 0}, {0, 0, 1}}};
  action().onCollisionStay(wall);
  frames(5, {{"Vertical", -1}});
  EXPECT_EQ(action().directionScale.z, 0.0f);
  frames(5, {{"Vertical", 1}});
  EXPECT_EQ(action().directionScale.z, 1.0f);
}

// The gap is measured from the side of the capsule, whose radius is 0.3, to the wall's near face:
// a gap of 0.005 puts that face at x = 0.305.
struct WallCase {
  float gap;
  bool blocked;
};

class WallOnTheRight : public PushFixture, public ::testing::WithParamInterface<WallCase> {};

// Standing still beside a wall that it does not quite touch, the character may not push toward it.
TEST_P(WallOnTheRight, BlocksPushingTowardItWithinTheContactDistance) {
  PushSetup s;
  s.wallGap = GetParam().gap;
  startPush(s);
  engage();
  // A frame without input comes first, so the side flag is found while standing still and not as a
  // result of pushing into the wall.
  frame();
  EXPECT_EQ(action().isCollidingRight, GetParam().blocked);
  frame(false, {{"Horizontal", 1}});
  EXPECT_EQ(action().directionScale.x, GetParam().blocked ? 0.0f : 1.0f);
  EXPECT_EQ(crateBody().velocity().x > 0, !GetParam().blocked);
}

// The two gaps enclose the contact distance: at 0.005 the wall counts as touching, at 0.02 it does
// not. A change to that distance that crosses either value breaks a row.
INSTANTIATE_TEST_SUITE_P(Gaps, WallOnTheRight, ::testing::Values(WallCase{0.005f, true}, WallCase{0.02f, false}));

struct MassCase {
  float mass;
  float speed;  // planar, once the input weight has reached 1
};

class ObjectSpeed : public PushFixture, public ::testing::WithParamInterface<MassCase> {};

// Mass 2 gives 1 / 2 = 0.5, while mass 0.5 would give 2 and is held at 1. The 150 frames let the
// input weight come so close to 1 that it no longer shows within the 1e-4 tolerance. The distance
// of 1 is the crate's half depth of 0.5 plus the anchor's 0.5 behind the face.
TEST_P(ObjectSpeed, StrengthOverMassClampedToOne) {
  PushSetup s;
  s.crateMass = GetParam().mass;
  startPush(s);
  engage();
  frames(150, {{"Vertical", 1}});
  EXPECT_NEAR(crateBody().velocity().z, GetParam().speed, 1e-4f);
  EXPECT_NEAR(at("Crate").position().z - at("Player").position().z, 1.0f, 0.02f) << "the character keeps behind the crate";
  EXPECT_TRUE(action().isPushingPulling);
}

INSTANTIATE_TEST_SUITE_P(Mass, ObjectSpeed, ::testing::Values(MassCase{2.0f, 0.5f}, MassCase{0.5f, 1.0f}, MassCase{1.0f, 1.0f}));

// The weight must still be 0 when the entry ends for these numbers to hold: the first frame gives
// 0.1333, the second adds 0.1333 of the remaining 0.8667 and gives about 0.2489.
TEST_F(PushMovement, TheInputWeightMovesAFixedShareOfTheWayEachFrame) {
  startPush();
  engage();
  frame(false, {{"Vertical", 1}});
  EXPECT_NEAR(action().inputWeight, 8.0f / 60.0f, 1e-6f);
  frame(false, {{"Vertical", 1}});
  EXPECT_NEAR(action().inputWeight, 8.0f / 60.0f + (1 - 8.0f / 60.0f) * 8.0f / 60.0f, 1e-6f);
}

TEST_F(PushMovement, WithoutInputTheObjectsVerticalSpeedIsZeroedAndTheMagnitudeGoesToOne) {
  startPush();
  engage();
  crateBody().setVelocity({0, -2, 0});
  frame();
  EXPECT_EQ(crateBody().velocity(), host::Vec3(0, 0, 0));
  frames(59);
  // The 61 frames are the one that ends the entry, the single frame above and these 59, which
  // gives about 0.994.
  EXPECT_NEAR(animator().getFloat("InputMagnitude"), 1.0f - std::exp(-61.0f / 60.0f / 0.2f), 1e-4f);
}

TEST_F(PushMovement, HandsGoToTheClosestPointsOfTheBoxWithTheEntryWeight) {
  PushSetup s;
  s.controller = {{"handForwardOffset", 0.1}};
  startPush(s);
  frame(true);
  frame();  // the first placement comes in the frame after the press
  // Read in the middle of the entry, so the comparison shows that the hands get the current weight
  // and not simply 1.
  const float w = action().weight;
  EXPECT_GT(w, 0.0f);
  EXPECT_EQ(animator().getIKPositionWeight(host::AvatarIKGoal::LeftHand), w);
  // These frames carry the entry past its end, so the weight checked last has reached 1.
  frames(8);
  frame();
  // The face spans x -0.5..0.5, y 0.02..1.02, z 0.95..1.05; hands at the character's frame points
  // (-0.25, 1.2, z) and (0.25, 1.1, z), clamped onto the box, then 0.1 further along the push.
  const host::Vec3 left = animator().getIKPosition(host::AvatarIKGoal::LeftHand);
  const host::Vec3 right = animator().getIKPosition(host::AvatarIKGoal::RightHand);
  EXPECT_NEAR(left.x, -0.25f, 1e-5f);
  EXPECT_NEAR(left.y, 1.02f, 1e-5f);
  // The hands are in front of the box, so their closest z is the near side at 0.95, and the offset
  // of 0.1 along +z brings it to 1.05.
  EXPECT_NEAR(left.z, 1.05f, 1e-5f);
  EXPECT_NEAR(right.x, 0.25f, 1e-5f);
  EXPECT_NEAR(right.y, 1.02f, 1e-5f);
  EXPECT_EQ(animator().getIKPositionWeight(host::AvatarIKGoal::RightHand), 1.0f);
}

struct StepCase {
  const char* name;
  float fixedStep;
  int frames;
  int placements;
};

class HandPlacement : public PushFixture, public ::testing::WithParamInterface<StepCase> {};

// Eight frames last 8/60 s. Steps of 1/30 s fit in four times, so only four placements happen;
// steps of 1/120 s fit in sixteen times, but a frame places the hands no more than once, which
// leaves eight. The count is taken after the press frame to keep that frame out of the difference.
TEST_P(HandPlacement, AtMostOncePerPhysicsStep) {
  fixedTimestep = GetParam().fixedStep;
  startPush();
  frame(true);
  const int before = action().placements;
  frames(GetParam().frames);
  EXPECT_EQ(action().placements - before, GetParam().placements);
}

INSTANTIATE_TEST_SUITE_P(Steps, HandPlacement,
                         ::testing::Values(StepCase{"FramesOutrunSteps", 1.0f / 30.0f, 8, 4},
                                           StepCase{"StepsOutrunFrames", 1.0f / 120.0f, 8, 8},
                                           StepCase{"OneEach", 1.0f / 60.0f, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace playertest
