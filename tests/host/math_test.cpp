// Euler angles: Z, then X, then Y, in degrees; round trips through quaternions.
#include <gtest/gtest.h>

#include "host/math.h"

namespace {

TEST(EulerAngles, RoundTrip) {
  const host::Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 200, 5}, {80, 270, 123}};
  for (host::Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const host::Quat q = host::quatFromEuler(e);
    const host::Quat back = host::quatFromEuler(host::eulerFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << "same rotation";
    const host::Vec3 out = host::eulerFromQuat(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
  }
}

TEST(EulerAngles, ApplyRollThenPitchThenYaw) {
  // Roll 90 about Z takes +X to +Y; then yaw 90 about Y leaves +Y alone.
  const host::Vec3 v = host::quatFromEuler({0, 90, 90}) * host::Vec3(1, 0, 0);
  EXPECT_NEAR(v.x, 0, 1e-5);
  EXPECT_NEAR(v.y, 1, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
}

TEST(EulerAngles, StraightDownKeepsTheHeading) {
  const host::Vec3 e = host::eulerFromQuat(host::quatFromEuler({90, 30, 0}));
  EXPECT_NEAR(e.x, 90, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

struct Look {
  const char* name;
  host::Vec3 forward, expectedForward, expectedUp;
};

class LookRotation : public testing::TestWithParam<Look> {};

TEST_P(LookRotation, LooksAlongTheDirectionWithWorldUp) {
  const host::Quat q = host::lookRotation(GetParam().forward);
  const host::Vec3 f = q * host::Vec3(0, 0, 1), u = q * host::Vec3(0, 1, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(f[i], GetParam().expectedForward[i], 1e-5f);
    EXPECT_NEAR(u[i], GetParam().expectedUp[i], 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, LookRotation,
                         testing::Values(Look{"Ahead", {0, 0, 5}, {0, 0, 1}, {0, 1, 0}},
                                         Look{"Right", {2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                         Look{"UpAndBack", {0, 1, -1}, {0, 0.70710678f, -0.70710678f}, {0, 0.70710678f, 0.70710678f}},
                                         Look{"Zero", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LookRotation, StraightUpStillLooksUp) {
  const host::Vec3 f = host::lookRotation({0, 3, 0}) * host::Vec3(0, 0, 1);
  EXPECT_NEAR(f.y, 1, 1e-5f);
}

struct Turn {
  const char* name;
  host::Vec3 current, target;
  float maxRadians;
  host::Vec3 expected;
};

class RotateTowards : public testing::TestWithParam<Turn> {};

TEST_P(RotateTowards, TurnsByAtMostTheAngleAndKeepsTheLength) {
  const host::Vec3 r = host::rotateTowards(GetParam().current, GetParam().target, GetParam().maxRadians);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], GetParam().expected[i], 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, RotateTowards,
    testing::Values(Turn{"PartWay", {0, 0, 2}, {5, 0, 0}, 0.5f, {2 * 0.47942554f, 0, 2 * 0.87758256f}},
                    Turn{"AllTheWay", {0, 0, 2}, {5, 0, 0}, 2.0f, {2, 0, 0}},
                    Turn{"NoTurn", {0, 0, 2}, {5, 0, 0}, 0.0f, {0, 0, 2}},
                    Turn{"ZeroTarget", {0, 0, 2}, {0, 0, 0}, 1.0f, {0, 0, 2}},
                    Turn{"Opposite", {0, 0, 1}, {0, 0, -1}, 3.14159265f, {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
