// Projectile: flight kinds, the launch velocity, hits, knock-back and explosions.
#include <cmath>

#include "effects/projectiles/projectile.h"
#include "effects/register.h"
#include "host/physics.h"
#include "support/world_fixture.h"

namespace effectstest {
namespace {

using nlohmann::json;

// Flies one projectile per scene and checks its path, its launch velocity and the explosions it
// leaves. The projectile() helper describes a trigger sphere named Shot that refers to an object
// named Target, and booms() counts the explosions among the root objects. Several tests set
// boomTimer to 10 so that the default of one second does not end the flight first. A frame is 1/60
// s, and vectors are compared axis by axis with a tolerance because positions add up over many
// float steps.
void expectNear(host::Vec3 a, host::Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class ProjectileTest : public enginetest::WorldFixture {
 protected:
  ProjectileTest() {
    effects::registerProjectileScripts(registry);
    // The explosion field refers to this template by name, and its instances become root objects
    // called Boom.
    templates["Boom"] = object("Boom", {component("ParticleSystem")});
  }

  // A projectile at `at` aimed at the object "Target" (when `aimed`).
  engine::ObjectDesc projectile(host::Vec3 at, json fields = json::object(), bool aimed = true) {
    fields["explosion"] = "Boom";
    // Left out for an unaimed shot, so that its target stays unset.
    if (aimed) fields["target"] = {{"ref", "Target"}};
    auto o = object("Shot", {component("SphereCollider", {{"radius", 0.3f}, {"isTrigger", true}}), component("Projectile", fields)});
    o.position = at;
    return o;
  }
  static engine::ObjectDesc placed(engine::ObjectDesc o, host::Vec3 at, std::string tag = "Untagged") {
    o.position = at;
    o.tag = std::move(tag);
    return o;
  }
  effects::Projectile& shot() { return script<effects::Projectile>("Shot"); }
  int booms() {
    int n = 0;
    for (auto* root : world->scene().roots()) n += root->name() == "Boom";
    return n;
  }
};

TEST_F(ProjectileTest, AProjectileWhoseTargetIsDestroyedExplodesOnTheNextFrame) {
  start({scene("S", {projectile({0, 5, 0}, {{"boomTimer", 10}}), placed(object("Target"), {0, 5, 50})})});
  frames(2);
  world->scene().destroy(at("Target"));
  frames(1);  // the target goes at the end of this frame
  EXPECT_NE(world->scene().findPath("Shot"), nullptr);
  // Read before the frame that removes the shot: the explosion must appear at this spot, without a
  // further step of movement.
  const host::Vec3 where = at("Shot").position();
  frames(1);
  EXPECT_EQ(world->scene().findPath("Shot"), nullptr);
  ASSERT_EQ(booms(), 1);
  expectNear(at("Boom").position(), where);
}

TEST_F(ProjectileTest, WithTheDefaultsItExplodesOnTheFrameItsTimerDropsBelowZero) {
  start({scene("S", {projectile({0, 5, 0}), placed(object("Target"), {0, 5, 500})})});
  int expected = 0;
  // Counts by repeated float subtraction instead of dividing, because the rounding of the step
  // decides on which frame the timer crosses zero. The count includes the step that goes below
  // zero, so the shot must survive expected - 1 frames.
  for (float t = 1.0f; !(t < 0); t -= fixedTimestep) ++expected;
  frames(expected - 1);
  EXPECT_NE(world->scene().findPath("Shot"), nullptr);
  frames(1);
  EXPECT_EQ(world->scene().findPath("Shot"), nullptr);
  EXPECT_EQ(booms(), 1);
}

TEST_F(ProjectileTest, BelowTheFloorAndOutOfTimeInOneFrameExplodesTwice) {
  // The shot starts at y = -1 with 0.001 s left, less than one step, so both conditions hold in
  // the same frame. Each makes its own explosion although the object is removed once.
  start({scene("S", {projectile({0, -1, 0}, {{"boomTimer", 0.001f}}), placed(object("Target"), {0, 5, 50})})});
  frames(1);
  EXPECT_EQ(world->scene().findPath("Shot"), nullptr);
  EXPECT_EQ(booms(), 2);
}

TEST_F(ProjectileTest, ASingleProjectileFacesItsTargetAndFliesTwoUnitsASecond) {
  start({scene("S", {projectile({0, 5, 0}, {{"boomTimer", 10}}), placed(object("Target"), {100, 5, 0})})});
  // 30 frames of 1/60 s at 2 units a second give 1 unit along +X, far from the target 100 units
  // away.
  frames(30);
  expectNear(at("Shot").position(), {1, 5, 0}, 1e-3f);
  expectNear(at("Shot").forward(), {1, 0, 0});
}

TEST_F(ProjectileTest, ASingleProjectileWithoutATargetExplodesWithoutTurning) {
  auto o = projectile({0, 5, 0}, json::object(), false);
  // The explosion takes over the shot's rotation, so any turn made before it would show as an
  // angle other than 30.
  o.rotation = {0, 30, 0};
  start({scene("S", {o})});
  frames(1);
  EXPECT_EQ(world->scene().findPath("Shot"), nullptr);
  ASSERT_EQ(booms(), 1);
  expectNear(at("Boom").eulerAngles(), {0, 30, 0}, 1e-3f);
}

TEST_F(ProjectileTest, ADualProjectileTurnsAtMostItsTurnSpeedAndMovesOnItsOldFacing) {
  start({scene("S", {projectile({0, 5, 0}, {{"type", "Dual"}, {"boomTimer", 10}, {"turnSpeed", 2}}),
                     placed(object("Target"), {100, 5, 0})})});
  const float dt = fixedTimestep;
  frames(1);
  // Moved along the old facing (+Z), then turned toward +X by 2 rad/s for one frame.
  expectNear(at("Shot").position(), {0, 5, dt});
  // 2 rad/s for 1/60 s is about 0.033 rad, much less than the quarter turn to the target, so the
  // turn speed is what limits it.
  const float turned = 2 * dt;
  expectNear(at("Shot").forward(), {std::sin(turned), 0, std::cos(turned)});
  ASSERT_EQ(world->physics().debugRays().size(), 1u);
  const host::DebugRay& ray = world->physics().debugRays()[0];
  // The ray starts at the position before the move but points along the facing after the turn.
  expectNear(ray.origin, {0, 5, 0});
  expectNear(ray.direction, {std::sin(turned), 0, std::cos(turned)});
  EXPECT_EQ(ray.color, host::Vec4(1, 0, 0, 1));
}

// One launch to compute: expected is the starting velocity that carries a body from origen to
// target in one second.
struct Launch {
  const char* name;
  host::Vec3 target, origen, expected;
};

class CatapultLaunch : public ProjectileTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(CatapultLaunch, ReachesTheTargetAfterOneSecond) {
  start({scene("S", {projectile({0, 5, 0}, {{"type", "Catapult"}}), placed(object("Target"), {0, 5, 10})})});
  // Over 1 s the velocity is the displacement plus half of gravity upwards, 0.5 * 9.81 = 4.905.
  // Diagonal travels 6 and 8 and rises 2, so it needs {6, 6.905, 8}. The scene is only there to
  // provide a script to call.
  expectNear(shot().CalculateCatapult(GetParam().target, GetParam().origen, 1.0f), GetParam().expected);
}

// The last two rows have little or no horizontal distance, where dividing by that distance to get
// a direction would break down. The sideways velocity must still come out as 0.
INSTANTIATE_TEST_SUITE_P(Launches, CatapultLaunch,
                         ::testing::Values(Launch{"TenUnitsAwayLevel", {10, 2, 0}, {0, 2, 0}, {10, 4.905f, 0}},
                                           Launch{"Diagonal", {6, 3, 8}, {0, 1, 0}, {6, 2 + 4.905f, 8}},
                                           Launch{"StraightAbove", {0, 5, 0}, {0, 0, 0}, {0, 5 + 4.905f, 0}},
                                           Launch{"AlmostStraightBelow", {0.000001f, -3, 0}, {0, 0, 0}, {0, -3 + 4.905f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectileTest, ACatapultIsLaunchedOnceOnItsFirstFrameAndThenFlies) {
  auto o = projectile({0, 5, 0}, {{"type", "Catapult"}, {"catapult", true}, {"boomTimer", 10}});
  o.components.push_back(component("RigidBody"));
  start({scene("S", {o, placed(object("Target"), {0, 5, 10})})});
  frames(1);  // the body falls for one step before the frame's launch
  const float height = at("Shot").position().y;
  // The fall has left the body slightly below 5, so the climb back to the target's height, 5 -
  // height, is added to 4.905. Ten units in one second give z = 10.
  expectNear(at("Shot").component<host::RigidBody>()->velocity(), {0, 5 - height + 4.905f, 10});
  EXPECT_FALSE(shot().lockOn);
  frames(59);  // one second of flight, the launch frame included
  // One step at 10 units a second covers about 0.17 units, so the tolerance allows for just over a
  // step.
  expectNear(at("Shot").position(), {0, 5, 10}, 0.2f);
}

TEST_F(ProjectileTest, ACatapultThatIsNotArmedGetsNoLaunch) {
  auto o = projectile({0, 5, 0}, {{"type", "Catapult"}, {"boomTimer", 10}});
  // With gravity off the body stays at rest, so a velocity other than zero would reveal a launch.
  o.components.push_back(component("RigidBody", {{"useGravity", false}}));
  start({scene("S", {o, placed(object("Target"), {0, 5, 10})})});
  frames(3);
  expectNear(at("Shot").component<host::RigidBody>()->velocity(), {0, 0, 0});
}

struct HitCase {
  const char* name;
  const char* tag;
  host::Vec3 after;  // where the struck object ends up
  bool explodes;
};

class Hits : public ProjectileTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hits, KnockThePlayerBackAndUpThenExplode) {
  // Two spheres of radius 0.3 with centres 0.5 apart overlap from the start, since 0.6 > 0.5, so
  // the hit falls in the first frame.
  auto struck = placed(object("Target", {component("SphereCollider", {{"radius", 0.3f}})}), {0.5f, 0, 0}, GetParam().tag);
  start({scene("S", {projectile({0, 0, 0}, {{"boomTimer", 10}, {"type", "Dual"}}), struck})});
  frames(1);
  expectNear(at("Target").position(), GetParam().after, 1e-5f);
  EXPECT_EQ(world->scene().findPath("Shot") == nullptr, GetParam().explodes);
}

// The player is pushed 0.1 along +X, away from the shot, and lifted by 1. The untagged object
// neither moves nor sets off the explosion, even though it is the shot's target.
INSTANTIATE_TEST_SUITE_P(Tags, Hits,
                         ::testing::Values(HitCase{"Player", "Player", {0.6f, 1.0f, 0}, true},
                                           HitCase{"Other", "Untagged", {0.5f, 0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace effectstest
