// The order of the lifecycle moments within a frame and across activation.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Lifecycle = WorldFixture;

// B is a child of A, so the expected order a, b, c shows a parent running before its children and
// the children before the next root object. At start each script is created and enabled before the
// next one is created; within a frame, each moment finishes for all scripts before the next moment
// begins.
TEST_F(Lifecycle, FrameRunsEveryMomentInOrderAndScriptsInSceneOrder) {
  start({scene("S", {object("A", {recorder("a", true)}, {object("B", {recorder("b", true)})}),
                     object("C", {recorder("c", true)})})});
  EXPECT_THAT(lines(), ElementsAre("info: a.create", "info: a.enable", "info: b.create", "info: b.enable",
                                   "info: c.create", "info: c.enable"));
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: a.first", "info: b.first", "info: c.first",         //
                                   "info: a.physics", "info: b.physics", "info: c.physics",   //
                                   "info: a.frame", "info: b.frame", "info: c.frame",         //
                                   "info: a.after", "info: b.after", "info: c.after",         //
                                   "info: a.end", "info: b.end", "info: c.end"));
  frames(1);
  // Three scripts with four moments each give 12 lines; the frame before had 15 because of the
  // first-frame steps.
  EXPECT_EQ(lines().size(), 12u) << "first-frame steps run once";
  EXPECT_EQ(prefs.flushes, 2) << "the store is flushed at the end of every frame";
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
  fixedTimestep = 0.02f;
  start({scene("S", {object("A", {recorder("a", true)})})});
  // Reading the lines also consumes them, so each call counts only the steps since the previous
  // one.
  auto physicsSteps = [&] {
    int n = 0;
    for (auto& l : lines()) n += l == "info: a.physics";
    return n;
  };
  lines();
  for (int i = 0; i < 10; ++i) world->frame(0.05, {});
  // Each frame covers two and a half steps, so this total is reached only if the unused half is
  // carried over to the next frame.
  EXPECT_EQ(physicsSteps(), 25) << "0.5 s of frames at a 0.02 s step";
  world->clock().setTimeScale(0);
  for (int i = 0; i < 10; ++i) world->frame(0.05, {});
  EXPECT_EQ(physicsSteps(), 0) << "no steps while time is stopped";
  world->clock().setTimeScale(2);
  for (int i = 0; i < 10; ++i) world->frame(0.05, {});
  // Ten frames of 0.05 s at double speed make 1 s of game time, and 1 / 0.02 = 50.
  EXPECT_EQ(physicsSteps(), 50);
}

TEST_F(Lifecycle, ObjectsCreatedInactiveAreCreatedWhenFirstActivated) {
  auto hidden = object("Hidden", {recorder("h")}, {object("Child", {recorder("c")})});
  hidden.active = false;
  start({scene("S", {object("Boss", {component("Holder", {{"label", "boss"}, {"target", {{"ref", "Hidden"}}}})}), hidden})});
  // Neither the hidden object nor its child has been created yet, although Boss already refers to
  // the hidden one.
  EXPECT_THAT(lines(), ElementsAre("info: boss.create", "info: boss.enable"));
  at("Hidden").setActive(true);
  EXPECT_THAT(lines(), ElementsAre("info: h.create", "info: h.enable", "info: c.create", "info: c.enable"));
  at("Hidden").setActive(false);
  EXPECT_THAT(lines(), ElementsAre("info: h.disable", "info: c.disable"));
  at("Hidden").setActive(true);
  EXPECT_THAT(lines(), ElementsAre("info: h.enable", "info: c.enable")) << "creation runs once";
  EXPECT_FALSE(at("Hidden/Child").activeSelf() && !at("Hidden/Child").activeInHierarchy());
}

TEST_F(Lifecycle, ChildOfInactiveParentIsInactiveInHierarchyOnly) {
  auto parent = object("P", {}, {object("C", {recorder("c")})});
  parent.active = false;
  start({scene("S", {parent})});
  EXPECT_TRUE(at("P/C").activeSelf());
  EXPECT_FALSE(at("P/C").activeInHierarchy());
  // The script is not even created, because its object has never been active in the hierarchy.
  EXPECT_TRUE(lines().empty());
}

TEST_F(Lifecycle, DisablingAScriptStopsItsStepsButNotItsObject) {
  start({scene("S", {object("A", {recorder("a", true)})})});
  frames(1);
  lines();
  auto& a = script<Recorder>("A");
  // The disable line is logged by this call; the frame after it adds nothing.
  a.setEnabled(false);
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: a.disable"));
  a.setEnabled(true);
  frames(1);
  // No "a.first" here: enabling a script again does not repeat its first-frame step.
  EXPECT_THAT(lines(), ElementsAre("info: a.enable", "info: a.physics", "info: a.frame", "info: a.after", "info: a.end"));
}

TEST_F(Lifecycle, ShutdownDisablesThenDestroysEveryScript) {
  start({scene("S", {object("A", {recorder("a")}, {object("B", {recorder("b")})})})});
  lines();
  world->shutdown();
  // Shutdown goes over the scripts twice: every disable comes before the first destroy, each round
  // in scene order.
  EXPECT_THAT(lines(), ElementsAre("info: a.disable", "info: b.disable", "info: a.destroy", "info: b.destroy"));
}

TEST_F(Lifecycle, AnErrorInOneScriptIsReportedAndTheOthersRun) {
  start({scene("S", {object("A", {component("Holder", {{"label", "a"}})}), object("B", {recorder("b", true)})})});
  frames(1);
  lines();
  // This Holder was given no target, so Poke uses an empty reference. The error becomes a log line
  // naming the component, the method and the object, and does not leave the call.
  command("A", "Holder", "Poke");
  ASSERT_EQ(log.lines().back().level, engine::LogLine::Level::Error);
  EXPECT_EQ(log.lines().back().text, "a reference to a destroyed or unassigned object was used (Holder.Poke on \"A\")");
  frames(1);
  EXPECT_THAT(lines(), ::testing::Contains("info: b.frame"));
}

}  // namespace
}  // namespace enginetest
