// The window's axes: two keys of a direction give -1, 0 or 1 and cancel; a
// stick reads nothing inside its dead zone and reaches 1 at full reach.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/sdl/sdl_window.h"

namespace enginetest {
namespace {

TEST(WindowAxes, KeysAreDigitalAndCancel) {
  EXPECT_EQ(engine::digitalAxis(false, false), 0.0f);
  EXPECT_EQ(engine::digitalAxis(false, true), 1.0f);
  EXPECT_EQ(engine::digitalAxis(true, false), -1.0f);
  EXPECT_EQ(engine::digitalAxis(true, true), 0.0f);
}

TEST(WindowAxes, TheStickHasADeadZoneAndStaysInTheUnitCircle) {
  struct Case {
    const char* name;
    int32_t x, y;     // raw, y down
    float gx, gy;     // the game's, y up
  };
  const Case cases[] = {
      {"centre", 0, 0, 0, 0},
      {"a drift inside the dead zone", 3000, -4000, 0, 0},
      {"full right", 32767, 0, 1, 0},
      {"full up", 0, -32768, 0, 1},
      {"full down", 0, 32767, 0, -1},
      {"a corner is clamped", 32767, 32767, 0.70710678f, -0.70710678f},
      {"halfway past the dead zone", 19660, 0, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const host::Vec2 v = engine::stickAxes(c.x, c.y);
    EXPECT_NEAR(v.x, c.gx, 1e-3f);
    EXPECT_NEAR(v.y, c.gy, 1e-3f);
    EXPECT_LE(std::hypot(v.x, v.y), 1.0f + 1e-6f);
  }
}

}  // namespace
}  // namespace enginetest
