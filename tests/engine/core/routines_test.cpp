// Routines: where in the frame they resume, game time, and when they stop.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Routines = WorldFixture;

// The tests below rely on the order of the Waiter's routine: it logs its start, waits for the next
// frame, for the end of the frame and for the given seconds, and then waits for an inner routine
// to finish.
engine::ComponentDesc waiter(WorldFixture& f, float seconds) {
  return f.component("Waiter", {{"label", "w"}, {"seconds", seconds}});
}

TEST_F(Routines, ResumeAtTheirMomentsOfTheFrame) {
  start({scene("S", {object("W", {waiter(*this, 0.05f)}), object("R", {recorder("r", true)})})});
  lines();
  frames(1);
  // Started in its first-frame step, it runs up to its first wait at once.
  EXPECT_THAT(lines(), ElementsAre("info: w.routine start", "info: r.first", "info: r.physics", "info: r.frame",
                                   "info: r.after", "info: r.end"));
  frames(1);
  // The wait for the next frame resumes between the frame and after-frame moments; the wait for
  // the end of the frame resumes after all the end-of-frame steps.
  EXPECT_THAT(lines(), ElementsAre("info: r.physics", "info: r.frame", "info: w.routine next frame", "info: r.after",
                                   "info: r.end", "info: w.routine end of frame"));
  frames(3);  // 0.05 s in three frames of 1/60 s
  EXPECT_THAT(lines(), ::testing::Contains("info: w.routine seconds"));
}

TEST_F(Routines, AWaitedRoutineRunsToItsEndFirst) {
  start({scene("S", {object("W", {waiter(*this, 0.0f)})})});
  // Two frames take the routine through its first two waits, up to the one in seconds.
  frames(2);
  lines();
  frames(1);
  // A wait of zero seconds is over in the next frame, and the inner routine starts at once within
  // that frame.
  EXPECT_THAT(lines(), ElementsAre("info: w.routine seconds", "info: w.inner start"));
  frames(1);
  // The outer routine carries on in the same frame in which the inner one ends, without another
  // frame between them.
  EXPECT_THAT(lines(), ElementsAre("info: w.inner end", "info: w.routine after inner"));
  EXPECT_EQ(world->routines().liveCount(), 0u);
}

TEST_F(Routines, SecondsStandStillAtTimeScaleZero) {
  start({scene("S", {object("W", {waiter(*this, 0.1f)})})});
  frames(2);
  world->clock().setTimeScale(0);
  frames(100);
  EXPECT_THAT(lines(), ::testing::Not(::testing::Contains("info: w.routine seconds")));
  EXPECT_FLOAT_EQ(world->clock().frameDelta(), 0.0f);
  // One hundred frames of 1/60 s make about 1.67 s of unscaled time, so time did pass while the
  // game clock stood still.
  EXPECT_GT(world->clock().unscaledTime(), 1.5f);
  world->clock().setTimeScale(1);
  // Six frames of 1/60 s come to just 0.1 s; the seventh leaves room for rounding.
  frames(7);
  EXPECT_THAT(lines(), ::testing::Contains("info: w.routine seconds"));
}

TEST_F(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
  struct Case {
    const char* name;
    std::function<void(WorldFixture&)> end;
  };
  const Case cases[] = {
      {"own object deactivated", [](WorldFixture& f) { f.at("P/W").setActive(false); }},
      {"parent deactivated", [](WorldFixture& f) { f.at("P").setActive(false); }},
      {"object destroyed", [](WorldFixture& f) { f.world->scene().destroy(f.at("P/W")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ten-second wait outlasts the test, so the routine can only disappear by being stopped.
    start({scene("S", {object("P", {}, {object("W", {waiter(*this, 10.0f)})})})});
    frames(1);
    script<Waiter>("P/W").StartTicker();
    frames(1);
    // The Waiter's own routine and the ticker just started.
    EXPECT_EQ(world->routines().liveCount(), 2u);
    c.end(*this);
    // Gives the deferred destruction a frame to take effect before the lines are cleared and the
    // ticks are looked for.
    frames(1);
    lines();
    frames(3);
    EXPECT_THAT(lines(), ::testing::Not(::testing::Contains("info: w.tick")));
    EXPECT_EQ(world->routines().liveCount(), 0u);
  }
}

// The label is taken by value, because the coroutine outlives the call and a reference to a
// temporary would dangle after the first wait. If stops is given, routines must be given too.
host::ResumableRoutine logAfter(host::Log& log, std::string label, bool seconds, host::RoutineId* stops = nullptr,
                                host::Routines* routines = nullptr) {
  if (seconds) co_await host::wait_seconds(0);
  else co_await host::next_frame();
  log.info(label);
  // The id is read only when the routine resumes, so the caller may fill it in after starting this
  // one.
  if (stops) routines->stop(*stops);
  // Keeps the routine alive, so that the live count shows which ones were stopped.
  co_await host::wait_seconds(1000);
}

TEST_F(Routines, DueRoutinesResumeInTheOrderTheyWereStartedWhateverTheyWaitFor) {
  start({scene("S", {object("R", {recorder("r", false)})})});
  frames(1);
  lines();
  auto& w = script<Recorder>("R");
  auto& routines = world->routines();
  host::Log& log = world->log();
  host::RoutineId fifth;
  routines.start(w, logAfter(log, "1", false));
  routines.start(w, logAfter(log, "2", true));
  routines.start(w, logAfter(log, "3", false));
  routines.start(w, logAfter(log, "4", true, &fifth, &routines));
  // Its id is stored after "4" was started but before any frame runs. When "4" resumes it stops
  // "5", which is due in the same frame but has not had its turn.
  fifth = routines.start(w, logAfter(log, "5", false));
  routines.start(w, logAfter(log, "6", true));
  const size_t before = routines.liveCount();
  frames(1);
  EXPECT_THAT(lines(), ElementsAre("info: 1", "info: 2", "info: 3", "info: 4", "info: 6"));
  // Counted after all six were started: "5" is gone and the others are asleep in their long wait.
  EXPECT_EQ(routines.liveCount(), before - 1);
  // Stopped while sleeping, the long waits are gone for good.
  routines.stopAll(w);
  frames(2);
  EXPECT_EQ(routines.liveCount(), 0u);
  EXPECT_TRUE(lines().empty());
}

host::ResumableRoutine logEachFrame(host::Log& log, std::string label, int frames) {
  for (int i = 0; i < frames; ++i) {
    // Waits before logging, so a routine started during a pass logs its first line in the
    // following frame.
    co_await host::next_frame();
    log.info(label);
  }
}

host::ResumableRoutine startsOneLater(host::Log& log, host::Routines& routines, host::SceneScript& owner) {
  co_await host::next_frame();
  log.info("starter");
  // Runs while the next-frame list is being walked, which files a new routine in the middle of the
  // pass.
  routines.start(owner, logEachFrame(log, "late", 2));
  for (;;) {
    co_await host::next_frame();
    log.info("starter");
  }
}

host::ResumableRoutine waitsForInner(host::Log& log) {
  co_await host::next_frame();
  // The inner routine is filed during the pass as well; when it ends, the loop below starts in
  // that same frame.
  co_await logEachFrame(log, "inner", 1);
  for (;;) {
    log.info("outer");
    co_await host::next_frame();
  }
}

// Routines filed for the next frame while that frame's list is walked (one
// started there, one waited on, one whose awaited routine ends there) still
// resume in start order on the frames after.
TEST_F(Routines, FiledDuringTheNextFramePassTheyKeepStartOrder) {
  start({scene("S", {object("R", {recorder("r", false)})})});
  frames(1);
  lines();
  auto& owner = script<Recorder>("R");
  auto& routines = world->routines();
  host::Log& log = world->log();
  routines.start(owner, waitsForInner(log));
  routines.start(owner, startsOneLater(log, routines, owner));
  routines.start(owner, logEachFrame(log, "third", 4));
  // The order follows the start of whichever routine is waiting. In frame 2 "inner", begun during
  // frame 1, comes after "third" but before "late", which was started later in that frame. From
  // frame 3 the outer routine waits for itself again and is back in first place. "late" ends after
  // two lines and "third" after four.
  const std::vector<std::vector<std::string>> expected = {
      {"info: starter", "info: third"},
      {"info: starter", "info: third", "info: inner", "info: outer", "info: late"},
      {"info: outer", "info: starter", "info: third", "info: late"},
      {"info: outer", "info: starter", "info: third"},
      {"info: outer", "info: starter"},
  };
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE(frame);
    frames(1);
    EXPECT_EQ(lines(), expected[frame]);
  }
}

// A Waiter without its steps that starts ticking as soon as it is enabled.
class EagerTicker : public Waiter {
 public:
  // Without the Waiter's own routine, each enabled copy adds exactly one live routine, the ticker.
  void onFirstFrame() override {}
  void onEnable() override { startRoutine(&Waiter::Ticker); }
};

// While its object is torn down, puts a copy of "Source" under that object.
class CopiesWhenDestroyed : public Recorder {
 public:
  void onDestroy() override {
    auto& scenes = *host().scenes;
    // The copy becomes a child of the object being torn down. It is enabled there, which starts
    // its ticker at a moment when its owner is already on the way out.
    scenes.copy(*scenes.find("Source"), host::Ref<host::SceneObject>(&object()));
  }
};

TEST_F(Routines, OneStartedByAScriptAddedWhileItsObjectIsDestroyedStopsWithIt) {
  registry.add<EagerTicker>("EagerTicker").field("label", &EagerTicker::label);
  registry.add<CopiesWhenDestroyed>("CopiesWhenDestroyed").field("label", &CopiesWhenDestroyed::label);
  start({scene("S", {object("Source", {component("EagerTicker", {{"label", "source"}})}),
                     object("Doomed", {component("CopiesWhenDestroyed", {{"label", "doomed"}})})})});
  frames(1);
  // Only the ticker of "Source" itself.
  EXPECT_EQ(world->routines().liveCount(), 1u);
  world->scene().destroy(at("Doomed"));
  frames(1);  // the copy, made during the teardown, is freed with its new parent
  EXPECT_FALSE(world->scene().find("Doomed/Source"));
  // A count of 2 would mean that the copy's ticker had outlived its object.
  EXPECT_EQ(world->routines().liveCount(), 1u);
  lines();
  frames(2);
  // One tick for each of the two frames, both from the original.
  EXPECT_THAT(lines(), ElementsAre("info: source.tick", "info: source.tick"));
}

TEST_F(Routines, UnknownNameOrInactiveObjectIsAnErrorLine) {
  start({scene("S", {object("W", {waiter(*this, 1.0f)})})});
  frames(1);
  lines();
  auto& w = script<Waiter>("W");
  // Neither failed start throws: each one leaves an error line. The first fails on the name while
  // the object is active, the second on the inactive object although the name exists.
  world->routines().start(w, "Nope");
  at("W").setActive(false);
  world->routines().start(w, "Ticker");
  EXPECT_THAT(lines(), ElementsAre("error: Routine \"Nope\" not found on Waiter", "info: w.disable",
                                   "error: Routine of Waiter on \"W\" not started: the object is inactive"));
}

}  // namespace
}  // namespace enginetest
