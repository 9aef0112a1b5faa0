// The dispatch lists change only at a checkpoint outside a pass.
#include "engine/core/dispatch.h"
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using DispatchDeathTest = WorldFixture;

TEST_F(DispatchDeathTest, ACheckpointInsideAPassStopsDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  start({scene("S", {object("A", {recorder("a", true)}), object("B", {recorder("b")})})});
  engine::Dispatch dispatch;
  {
    const engine::Dispatch::Pass pass(dispatch);
    EXPECT_DEBUG_DEATH(dispatch.checkpoint(world->scene()), "dispatch lists rebuilt inside a pass");
  }
  dispatch.checkpoint(world->scene());
  EXPECT_EQ(dispatch.scripts(host::Moment::Frame).size(), 2u);
}

}  // namespace
}  // namespace enginetest
