// The touch joystick: shown where the finger lands, input from the finger's
// place over the background clamped to the unit circle, the handle and the
// player moved by each drag, everything reset on release.
#include "joystick_fixture.h"

namespace playertest {
namespace {

using Joystick = JoystickFixture;
constexpr host::Vec2 kPress{300, 200};
constexpr float kDiagonal = 0.70710678f;

// The player is turned 90 degrees: its own +X is world -Z, its own +Z world +X.
host::Vec3 playerMoveFor(host::Vec2 input, float seconds) {
  const float s = seconds * 5.0f;
  return {input.y * s, 0.0f, -input.x * s};
}

void expectNear(host::Vec2 actual, host::Vec2 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}
void expectNear(host::Vec3 actual, host::Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(Joystick, HiddenOnTheFirstFrameAndShownWhereTheFingerLands) {
  startJoystick();
  EXPECT_FALSE(shown(kBackground));
  EXPECT_FALSE(shown(kHandle));
  press(kPress);
  EXPECT_TRUE(shown(kBackground));
  EXPECT_TRUE(shown(kHandle));
  expectNear(handleRect().worldPosition(), {kPress.x, kPress.y, 0});
  EXPECT_EQ(joystick().Horizontal(), 0.0f) << "a press alone gives no input";
  EXPECT_EQ(joystick().Vertical(), 0.0f);
}

// The background goes where a drag on the press point itself reads no input,
// whatever its pivot; a drag a quarter width to the right then reads half.
TEST_F(Joystick, ThePressPointReadsNoInputWhateverThePivot) {
  struct Case {
    const char* name;
    host::Vec2 pivot;
  };
  const Case cases[] = {{"lower-left", {0, 0}}, {"centre", {0.5f, 0.5f}}, {"upper-right", {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startJoystick(nlohmann::json::object(), c.pivot);
    press(kPress);
    const host::Vec2 pivotAt = kPress - host::Vec2(kWidth, kHeight) * 0.5f;  // local (w/2, h/2) is the press point
    expectNear(backgroundRect().worldPosition(), {pivotAt.x, pivotAt.y, 0});
    expectNear(handleRect().worldPosition(), {kPress.x, kPress.y, 0});
    drag(kPress);
    EXPECT_NEAR(joystick().Horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(joystick().Vertical(), 0.0f, 1e-5f);
    drag(kPress + host::Vec2(kWidth / 4, 0));
    EXPECT_NEAR(joystick().Horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(joystick().Vertical(), 0.0f, 1e-5f);
  }
}

TEST_F(Joystick, DragGivesInputInTheUnitCircleAndMovesHandleAndPlayer) {
  struct Case {
    const char* name;
    host::Vec2 local;  // in units of the background's width and height
    host::Vec2 input;
  };
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0, 0}},
      {"inside the circle", {0.75f, 0.5f}, {0.5f, 0}},
      {"lower-left corner", {0, 0}, {-kDiagonal, -kDiagonal}},
      {"upper-right corner", {1, 1}, {kDiagonal, kDiagonal}},
      {"exactly on the circle", {1, 0.5f}, {1, 0}},
      {"far outside", {2, 0.5f}, {1, 0}},
      {"straight up", {0.5f, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startJoystick();
    press(kPress);
    const host::Vec3 before = playerPosition();
    dragToLocal({c.local.x * kWidth, c.local.y * kHeight});
    EXPECT_NEAR(joystick().Horizontal(), c.input.x, 1e-5f);
    EXPECT_NEAR(joystick().Vertical(), c.input.y, 1e-5f);
    expectNear(handleRect().anchoredPosition, 50.0f * c.input, 1e-4f);
    expectNear(playerPosition() - before, playerMoveFor(c.input, fixedTimestep));
  }
}

TEST_F(Joystick, TheClampLeavesLengthOneExactly) {
  startJoystick();
  press(kPress);
  dragToLocal({kWidth, kHeight / 2});
  EXPECT_EQ(joystick().Horizontal(), 1.0f);
  EXPECT_EQ(joystick().Vertical(), 0.0f);
  EXPECT_EQ(handleRect().anchoredPosition, host::Vec2(50, 0));
}

TEST_F(Joystick, TheHandleRangeScalesTheHandleOnly) {
  startJoystick({{"joystickHandleRange", 80}});
  press(kPress);
  dragToLocal({0.75f * kWidth, 0.5f * kHeight});
  expectNear(handleRect().anchoredPosition, {40, 0});
  expectNear(playerPosition(), playerMoveFor({0.5f, 0}, fixedTimestep));
}

TEST_F(Joystick, ThePlayerMovesOncePerDragEventNotPerFrame) {
  startJoystick();
  press(kPress);
  const host::Vec2 local{kWidth, kHeight / 2};  // input (1, 0)
  frameWith([&] {
    for (int i = 0; i < 3; ++i) world->pointer().drag(host::Vec2(backgroundRect().worldPosition()) + local);
  });
  expectNear(playerPosition(), playerMoveFor({1, 0}, 3 * fixedTimestep));
  const host::Vec3 afterDrags = playerPosition();
  frames(5);  // the finger held still: no drag events
  EXPECT_EQ(playerPosition(), afterDrags);
  EXPECT_EQ(joystick().Horizontal(), 1.0f) << "the input stays while shown";
}

// Each drag moves the transform, a frame's twelve drags a whole unit, more
// than the wall is thick; the next physics step stops the body at the face
// on its way, so a long drag toward the wall ends against it.
TEST_F(Joystick, ADragIntoAWallLeavesThePlayerOutsideIt) {
  startJoystick(nlohmann::json::object(), {0, 0}, true);
  press(kPress);
  for (int i = 0; i < 60; ++i)
    frameWith([&] {
      for (int k = 0; k < 12; ++k) world->pointer().drag(kPress + host::Vec2(0, kHeight / 2));  // full forward
    });
  EXPECT_GT(playerPosition().x, 1.0f - kPlayerRadius - 0.02f) << "walked up to the wall";
  EXPECT_LE(playerPosition().x, 1.0f - kPlayerRadius + 0.01f) << "never through it";
  EXPECT_NEAR(playerPosition().z, 0.0f, 1e-3f);
}

TEST_F(Joystick, PausedTimeKeepsTheInputButNotTheMovement) {
  startJoystick();
  world->clock().setTimeScale(0.0f);
  press(kPress);
  dragToLocal({kWidth, kHeight / 2});
  EXPECT_EQ(joystick().Horizontal(), 1.0f);
  EXPECT_EQ(playerPosition(), host::Vec3(0, 0, 0));
}

TEST_F(Joystick, ReleaseResetsInputAndHandleAndHidesBoth) {
  struct Case {
    const char* name;
    bool drag;
  };
  for (const Case& c : {Case{"after a drag", true}, Case{"press and release without drag", false}}) {
    SCOPED_TRACE(c.name);
    startJoystick();
    press(kPress);
    if (c.drag) dragToLocal({0, kHeight});
    const host::Vec3 before = playerPosition();
    release(kPress);
    EXPECT_EQ(joystick().Horizontal(), 0.0f);
    EXPECT_EQ(joystick().Vertical(), 0.0f);
    EXPECT_EQ(handleRect().anchoredPosition, host::Vec2(0, 0));
    EXPECT_FALSE(shown(kBackground));
    EXPECT_FALSE(shown(kHandle));
    EXPECT_EQ(playerPosition(), before) << "a release never moves the player";
    if (!c.drag) {
      EXPECT_EQ(playerPosition(), host::Vec3(0, 0, 0));
    }
  }
}

TEST_F(Joystick, ADragThatCannotBeMappedChangesNothing) {
  struct Case {
    const char* name;
    host::Vec3 backgroundScale;  // no inverse: the conversion fails
    host::Vec2 backgroundSize;   // no area: no input can be formed
  };
  const Case cases[] = {
      {"conversion fails", {0, 0, 1}, {kWidth, kHeight}},
      {"background without width", {1, 1, 1}, {0, kHeight}},
      {"background without height", {1, 1, 1}, {kWidth, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startJoystick();
    press(kPress);
    dragToLocal({0.75f * kWidth, 0.5f * kHeight});  // input (0.5, 0)
    const host::Vec3 before = playerPosition();
    at(kBackground).setLocalScale(c.backgroundScale);
    backgroundRect().sizeDelta = c.backgroundSize;
    frameWith([&] { world->pointer().drag(kPress + host::Vec2(10, 90)); });
    EXPECT_EQ(joystick().Horizontal(), 0.5f);
    EXPECT_EQ(joystick().Vertical(), 0.0f);
    expectNear(handleRect().anchoredPosition, {25, 0});
    EXPECT_EQ(playerPosition(), before);
    EXPECT_TRUE(lines().empty());
  }
}

}  // namespace
}  // namespace playertest
