// Enter and Exit across steps: staying, leaving, ordering, colliders that come
// and go, and colliders whose shape changes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "collider_builders.h"

namespace engine::test {
namespace {

using Events = std::vector<TriggerEvent>;
using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

// A trigger sphere at the origin and a solid sphere beside it.
class TriggerAndSolid : public testing::Test {
 protected:
  std::vector<TriggerEvent> tick() { return world.tick(input); }
  ColliderState& trigger() { return input[0]; }
  ColliderState& solid() { return input[1]; }

  CollisionQueries world;
  std::vector<ColliderState> input{asTrigger(sphere(1, {0, 0, 0}, 1)), sphere(2, {1.5f, 0, 0}, 1)};
};

TEST_F(TriggerAndSolid, EntersOnceStaysSilentThenExitsWhenMovedApart) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  EXPECT_EQ(tick(), Events{});
  solid().position = {1.2f, 0.3f, 0};
  EXPECT_EQ(tick(), Events{});
  EXPECT_EQ(world.overlapping(), (Pairs{{1, 2}}));
  solid().position = {3, 0, 0};
  EXPECT_EQ(tick(), Events{exited(1, 2)});
  EXPECT_EQ(world.overlapping(), Pairs{});
  EXPECT_EQ(tick(), Events{});
  solid().position = {0, 1.9f, 0};
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST_F(TriggerAndSolid, SwappedInputOrderKeepsThePair) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  std::swap(input[0], input[1]);
  EXPECT_EQ(tick(), Events{});
  EXPECT_EQ(world.overlapping(), (Pairs{{2, 1}}));
  input[0].position = {5, 0, 0};
  EXPECT_EQ(tick(), Events{exited(2, 1)});
}

TEST_F(TriggerAndSolid, RemovedColliderEndsItsPairWithoutExitAndReturnsWithEnter) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  EXPECT_EQ(world.tick(std::vector{trigger()}), Events{});
  EXPECT_EQ(world.overlapping(), Pairs{});
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST_F(TriggerAndSolid, RemovedTriggerEndsItsPairWithoutExit) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  EXPECT_EQ(world.tick(std::vector{solid()}), Events{});
  // Back apart from the solid: never overlapped since its return, so nothing to report.
  trigger().position = {-5, 0, 0};
  EXPECT_EQ(tick(), Events{});
}

TEST_F(TriggerAndSolid, EmptyStepEndsEverythingSilently) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  EXPECT_EQ(world.tick({}), Events{});
  EXPECT_EQ(world.overlapping(), Pairs{});
}

// The solid changes shape around a point that only some shapes reach: the
// trigger is a small sphere near the corner of a 2-unit cube.
TEST_F(TriggerAndSolid, ShapeChangesAreHonoured) {
  trigger() = asTrigger(sphere(1, {0.85f, 0.85f, 0.85f}, 0.05f));
  solid() = sphere(2, {0, 0, 0}, 1);
  EXPECT_EQ(tick(), Events{});

  solid().shape = ColliderShape::Box;
  solid().size = Vec3(2);
  EXPECT_EQ(tick(), Events{entered(1, 2)});

  solid().shape = ColliderShape::Capsule;
  solid().radius = 1;
  solid().height = 4;
  EXPECT_EQ(tick(), Events{exited(1, 2)});

  solid().radius = 1.5f;
  EXPECT_EQ(tick(), Events{entered(1, 2)});

  solid().shape = ColliderShape::Box;
  solid().size = Vec3(1);
  EXPECT_EQ(tick(), Events{exited(1, 2)});

  solid().scale = Vec3(2);
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST(EventOrder, PairsFollowTheInputPositionOfTheirFirstThenSecondMember) {
  // All four overlap at the origin; ids are deliberately not in input order.
  const std::vector<ColliderState> input{sphere(40, {0, 0, 0}, 1), asTrigger(sphere(10, {0, 0, 0}, 1)),
                                         sphere(30, {0, 0, 0}, 1), asTrigger(sphere(20, {0, 0, 0}, 1))};
  CollisionQueries world;
  EXPECT_EQ(world.tick(input), (Events{entered(40, 10), entered(40, 20), entered(10, 30), entered(10, 20),
                                       entered(30, 20)}));
  EXPECT_EQ(world.overlapping(), (Pairs{{40, 10}, {40, 20}, {10, 30}, {10, 20}, {30, 20}}));

  const std::vector<ColliderState> reversed(input.rbegin(), input.rend());
  CollisionQueries other;
  EXPECT_EQ(other.tick(reversed), (Events{entered(20, 30), entered(20, 10), entered(20, 40), entered(30, 10),
                                         entered(10, 40)}));
}

TEST(EventOrder, ExitsComeBeforeEnters) {
  std::vector<ColliderState> input{sphere(3, {5, 0, 0}, 0.5f), asTrigger(sphere(1, {0, 0, 0}, 1)),
                                   sphere(2, {0.5f, 0, 0}, 0.5f), sphere(4, {0, 0.5f, 0}, 0.5f)};
  CollisionQueries world;
  EXPECT_EQ(world.tick(input), (Events{entered(1, 2), entered(1, 4)}));
  input[0].position = {0, 0, 0};   // 3 enters; it comes first in the input
  input[2].position = {-5, 0, 0};  // 2 leaves
  input[3].position = {0, -5, 0};  // 4 leaves
  EXPECT_EQ(world.tick(input), (Events{exited(1, 2), exited(1, 4), entered(3, 1)}));
}

// A trigger sphere sweeps along a row of solid boxes; every step is checked
// against the overlaps worked out by hand (sphere radius + half box = 1).
TEST(Sweep, EventsMatchTheOverlapsAlongTheWay) {
  constexpr int kBoxes = 20;
  constexpr float kSpacing = 3;
  std::vector<ColliderState> input{asTrigger(sphere(1000, {0, 0, 0}, 0.5f))};
  for (int i = 0; i < kBoxes; ++i) input.push_back(box(i, {kSpacing * i, 0, 0}, Vec3(1)));

  CollisionQueries world;
  std::set<uint64_t> inside;
  for (int n = 0; n < 210; ++n) {
    // Never within 0.05 of touching, so the expectation is clear-cut.
    const float x = -1.95f + 0.3f * n;
    input[0].position = {x, 0, 0};
    std::set<uint64_t> now;
    for (int i = 0; i < kBoxes; ++i) {
      if (std::abs(x - kSpacing * i) < 1) now.insert(i);
    }
    Events expected;
    for (uint64_t id : inside) {
      if (!now.contains(id)) expected.push_back(exited(1000, id));
    }
    for (uint64_t id : now) {
      if (!inside.contains(id)) expected.push_back(entered(1000, id));
    }
    ASSERT_EQ(world.tick(input), expected) << "at x = " << x;
    inside = now;
  }
}

TEST(ShapeCache, UnchangedCollidersKeepTheirShapes) {
  std::vector<ColliderState> input{asTrigger(sphere(5000, {0, 0, 0}, 0.5f))};
  for (int i = 0; i < 1000; ++i) input.push_back(box(i, {2.0f * (i % 40), 0, 2.0f * (i / 40)}, Vec3(1)));

  CollisionQueries world;
  world.tick(input);
  EXPECT_EQ(world.shapeBuildCount(), 1001u);
  for (int n = 0; n < 10; ++n) {
    input[0].position.x += 0.5f;
    input[0].rotation = glm::angleAxis(0.1f * n, Vec3(0, 1, 0));
    world.tick(input);
  }
  EXPECT_EQ(world.shapeBuildCount(), 1001u);

  input[0].radius = 0.75f;
  world.tick(input);
  EXPECT_EQ(world.shapeBuildCount(), 1002u);
}

}  // namespace
}  // namespace engine::test
