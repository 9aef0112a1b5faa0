// Swaying and rocking scenery.
#include <cmath>

#include "effects/ambient/floating_sway.h"
#include "effects/effects_fixture.h"

namespace effectstest {
namespace {

class AmbientMotion : public EffectsFixture {
 protected:
  void startSway(nlohmann::json fields, host::Vec3 at = {0, 0, 0}) {
    auto o = object("Pickup", {component("FloatingSway", std::move(fields))});
    o.position = at;
    start({scene("S", {o})});
  }
  host::Vec3 position() { return at("Pickup").position(); }
  // Runs frames until `seconds` of game time have passed since the start.
  void runTo(double seconds) {
    while (world->clock().preciseGameTime() + 1e-9 < seconds) frames(1);
  }
  // Runs frames until `seconds`; the game time of the first frame that left
  // the object exactly at `target`, or -1.
  double firstTimeAt(host::Vec3 target, double seconds) {
    double found = -1;
    while (world->clock().preciseGameTime() + 1e-9 < seconds) {
      frames(1);
      if (found < 0 && position() == target) found = world->clock().preciseGameTime();
    }
    return found;
  }
};

struct AxisCase {
  const char* name;
  bool x, y, z;
  float distance;
  host::Vec3 far;
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class SwayAxis : public AmbientMotion, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(SwayAxis, ReachesTheFarPointExactlyAfterOneLegAndComesBack) {
  const AxisCase& c = GetParam();
  startSway({{"X", c.x}, {"Y", c.y}, {"Z", c.z}, {"TravelDistance", c.distance}}, {1, 2, 3});
  runTo(3.0);
  const host::Vec3 halfway = host::Vec3(1, 2, 3) + (c.far - host::Vec3(1, 2, 3)) * 0.5f;
  EXPECT_NEAR(glm::distance(position(), halfway), 0.0f, 1e-4f);
  EXPECT_NEAR(firstTimeAt(c.far, 9.0), 6.0, 2.0 / 60);
  EXPECT_NEAR(firstTimeAt(host::Vec3(1, 2, 3), 15.0), 12.0, 3.0 / 60);
}

const AxisCase kAxes[] = {
    {"NoFlagSwaysAlongZ", false, false, false, 0.05f, {1, 2, 3.05f}},
    {"ZAlone", false, false, true, 0.05f, {1, 2, 3.05f}},
    {"Y", false, true, false, 0.05f, {1, 2.05f, 3}},
    {"XWinsOverY", true, true, false, 0.05f, {1.05f, 2, 3}},
    {"NegativeDistanceGoesTheOtherWay", false, true, false, -0.5f, {1, 1.5f, 3}},
};
INSTANTIATE_TEST_SUITE_P(Effects, SwayAxis, ::testing::ValuesIn(kAxes), [](const auto& i) { return i.param.name; });

TEST_F(AmbientMotion, SpeedShortensTheLegAndDisabledLegsDoNotMoveOrHang) {
  startSway({{"Y", true}, {"Speed", 2}});
  EXPECT_NEAR(firstTimeAt(host::Vec3(0, 0.05f, 0), 4.0), 3.0, 2.0 / 60);
  runTo(4.5);  // half way back
  script<effects::FloatingSway>("Pickup").Enabled = false;
  runTo(7.0);  // the leg back ended; the next ones end at once
  const host::Vec3 home = position();
  EXPECT_NEAR(glm::distance(home, host::Vec3(0, 0, 0)), 0.0f, 1e-6f);
  runTo(12.0);
  EXPECT_EQ(position(), home);
  script<effects::FloatingSway>("Pickup").Enabled = true;
  EXPECT_NEAR(firstTimeAt(host::Vec3(0, 0.05f, 0), 16.0), 15.0, 2.0 / 60) << "a new leg from A";
}

TEST_F(AmbientMotion, DeactivatingStopsTheSwayForGood) {
  startSway({{"Y", true}});
  runTo(1.0);
  at("Pickup").setActive(false);
  at("Pickup").setActive(true);
  const host::Vec3 stopped = position();
  runTo(3.0);
  EXPECT_EQ(position(), stopped);
}

TEST_F(AmbientMotion, BounceRotationFollowsTheSineOfGameTime) {
  start({scene("S", {object("Rock", {component("SimpleBounceRot")})})});
  const auto yaw = [&] {
    const host::Quat q = at("Rock").rotation();
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
  };
  world->frame(0, {});
  EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
  world->frame(M_PI / 2, {});
  EXPECT_NEAR(yaw(), 20.0f, 1e-3f);
  world->clock().setTimeScale(0);
  world->frame(1.0, {});
  EXPECT_NEAR(yaw(), 20.0f, 1e-3f);
  world->clock().setTimeScale(1);
  world->frame(M_PI, {});
  EXPECT_NEAR(yaw(), -20.0f, 1e-3f);
}

}  // namespace
}  // namespace effectstest
