// Which overlapping pairs are reported at all: trigger flags, layers, shared
// ids and colliders whose values cannot be used.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "collider_builders.h"

namespace engine::test {
namespace {

using Events = std::vector<TriggerEvent>;
using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

struct TriggerFlagsCase {
  bool firstIsTrigger;
  bool secondIsTrigger;
  bool reported;
};

void PrintTo(const TriggerFlagsCase& c, std::ostream* os) {
  *os << "first trigger " << c.firstIsTrigger << ", second trigger " << c.secondIsTrigger;
}

class TriggerFlags : public testing::TestWithParam<TriggerFlagsCase> {};

TEST_P(TriggerFlags, OnlyPairsWithATriggerAreReported) {
  const TriggerFlagsCase& c = GetParam();
  CollisionQueries world;
  const std::vector<ColliderState> input{asTrigger(sphere(1, {0, 0, 0}, 1), c.firstIsTrigger),
                                         asTrigger(sphere(2, {0.5f, 0, 0}, 1), c.secondIsTrigger)};
  EXPECT_EQ(world.tick(input), c.reported ? Events{entered(1, 2)} : Events{});
  EXPECT_EQ(world.overlapping(), c.reported ? Pairs({{1, 2}}) : Pairs());
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, TriggerFlags,
                         testing::Values(TriggerFlagsCase{false, false, false}, TriggerFlagsCase{true, false, true},
                                         TriggerFlagsCase{false, true, true}, TriggerFlagsCase{true, true, true}));

TEST(TriggerRules, SolidsAmongThemselvesStaySilentNextToATrigger) {
  CollisionQueries world;
  const std::vector<ColliderState> input{box(1, {0, 0, 0}, Vec3(2)), box(2, {0.5f, 0, 0}, Vec3(2)),
                                         asTrigger(sphere(3, {0.2f, 0, 0}, 0.5f))};
  EXPECT_EQ(world.tick(input), (Events{entered(1, 3), entered(2, 3)}));
}

// Two overlapping triggers on layers 3 and 5, switched off in different ways.
struct LayerCase {
  const char* name;
  int32_t offA;
  int32_t offB;
  bool reported;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerSwitch : public testing::TestWithParam<LayerCase> {};

TEST_P(LayerSwitch, PairIsReportedUnlessItsLayersAreSwitchedOff) {
  const LayerCase& c = GetParam();
  CollisionQueries world;
  world.setLayersInteract(c.offA, c.offB, false);
  const std::vector<ColliderState> input{onLayer(asTrigger(sphere(1, {0, 0, 0}, 1)), 3),
                                         onLayer(asTrigger(sphere(2, {0.5f, 0, 0}, 1)), 5)};
  EXPECT_EQ(world.tick(input), c.reported ? Events{entered(1, 2)} : Events{});
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerSwitch,
                         testing::Values(LayerCase{"ThisPair", 3, 5, false}, LayerCase{"ThisPairReversed", 5, 3, false},
                                         LayerCase{"OtherPair", 3, 4, true},
                                         LayerCase{"OneLayerWithItself", 3, 3, true},
                                         LayerCase{"OutOfRangeIgnored", -1, 40, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class LayerChanges : public testing::Test {
 protected:
  std::vector<TriggerEvent> tick() { return world.tick(input); }

  CollisionQueries world;
  std::vector<ColliderState> input{onLayer(asTrigger(sphere(1, {0, 0, 0}, 1)), 3),
                                   onLayer(sphere(2, {0.5f, 0, 0}, 1), 5)};
};

TEST_F(LayerChanges, SwitchingALayerPairOffEndsItsOverlapsAndOnStartsThemAgain) {
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  world.setLayersInteract(5, 3, false);
  EXPECT_EQ(tick(), Events{exited(1, 2)});
  EXPECT_EQ(tick(), Events{});
  world.setLayersInteract(3, 5, true);
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST_F(LayerChanges, LayerPairSwitchedOnLaterStartsItsOverlaps) {
  world.setLayersInteract(3, 5, false);
  EXPECT_EQ(tick(), Events{});
  EXPECT_EQ(tick(), Events{});
  world.setLayersInteract(3, 5, true);
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST_F(LayerChanges, ColliderMovingToALayerThatIsOffEndsItsOverlaps) {
  world.setLayersInteract(3, 7, false);
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  input[1].layer = 7;
  EXPECT_EQ(tick(), Events{exited(1, 2)});
  input[1].layer = 5;
  EXPECT_EQ(tick(), Events{entered(1, 2)});
}

TEST_F(LayerChanges, TriggerFlagChangeStartsAndEndsTheOverlap) {
  input[0].isTrigger = false;
  EXPECT_EQ(tick(), Events{});
  input[1].isTrigger = true;
  EXPECT_EQ(tick(), Events{entered(1, 2)});
  input[1].isTrigger = false;
  EXPECT_EQ(tick(), Events{exited(1, 2)});
}

TEST(SharedIds, CollidersWithOneIdNeverPairAndMergeTheirOverlaps) {
  CollisionQueries world;
  std::vector<ColliderState> input{asTrigger(sphere(7, {0, 0, 0}, 1)), sphere(8, {0.25f, 0, 0}, 0.5f),
                                   asTrigger(sphere(7, {0.5f, 0, 0}, 1))};
  // The id's first place in the input decides the order.
  EXPECT_EQ(world.tick(input), Events{entered(7, 8)});
  // One of the two still overlaps, so the pair goes on.
  input[0].position = {10, 0, 0};
  EXPECT_EQ(world.tick(input), Events{});
  input[2].position = {-10, 0, 0};
  EXPECT_EQ(world.tick(input), Events{exited(7, 8)});
}

struct UnusableCase {
  const char* name;
  ColliderState collider;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableCollider : public testing::TestWithParam<UnusableCase> {};

// The collider is left out as if absent: no pair, and an earlier pair ends without an Exit.
TEST_P(UnusableCollider, IsLeftOutOfTheStep) {
  const ColliderState good = sphere(2, {0, 0, 0}, 1);
  CollisionQueries world;
  EXPECT_EQ(world.tick(std::vector{GetParam().collider, good}), Events{});
  EXPECT_EQ(world.tick(std::vector{asTrigger(sphere(1, {0, 0, 0}, 1)), good}), Events{entered(1, 2)});
  EXPECT_EQ(world.tick(std::vector{GetParam().collider, good}), Events{});
  EXPECT_EQ(world.overlapping(), Pairs{});
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = std::numeric_limits<float>::max();

ColliderState withRadius(ColliderState c, float radius) {
  c.radius = radius;
  return c;
}

ColliderState withShape(ColliderState c, int kind) {
  c.shape = static_cast<ColliderShape>(kind);
  return c;
}

const ColliderState kTouchingTrigger = asTrigger(sphere(1, {0, 0, 0}, 1));

INSTANTIATE_TEST_SUITE_P(
    Values, UnusableCollider,
    testing::Values(UnusableCase{"LayerBelowRange", onLayer(kTouchingTrigger, -1)},
                    UnusableCase{"LayerAboveRange", onLayer(kTouchingTrigger, 32)},
                    UnusableCase{"NaNPosition", movedTo(kTouchingTrigger, {kNaN, 0, 0})},
                    UnusableCase{"InfiniteScale", scaled(kTouchingTrigger, {1, kInf, 1})},
                    UnusableCase{"NaNRadius", withRadius(kTouchingTrigger, kNaN)},
                    UnusableCase{"ScaledRadiusOverflows", scaled(withRadius(kTouchingTrigger, kHuge), Vec3(2))},
                    UnusableCase{"UnknownShape", withShape(kTouchingTrigger, 9)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerRules, ZeroRotationCountsAsNone) {
  ColliderState bar = asTrigger(box(1, {0, 0, 0}, {4, 0.2f, 0.2f}));
  bar.rotation = host::Quat(0, 0, 0, 0);
  CollisionQueries world;
  EXPECT_EQ(world.tick(std::vector{bar, sphere(2, {1.5f, 0, 0}, 0.3f)}), Events{entered(1, 2)});
}

TEST(TriggerRules, VeryLargeTriggerFollowsItsMoves) {
  CollisionQueries world;
  std::vector<ColliderState> input{asTrigger(box(1, {1e8f, 0, 0}, Vec3(4e6f))), sphere(2, {1e6f, 5, 0}, 1)};
  EXPECT_EQ(world.tick(input), Events{});
  input[0].position = {0, 0, 0};
  EXPECT_EQ(world.tick(input), Events{entered(1, 2)});
  EXPECT_EQ(world.tick(input), Events{});
}

}  // namespace
}  // namespace engine::test
