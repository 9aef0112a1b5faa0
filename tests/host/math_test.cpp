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

}  // namespace
