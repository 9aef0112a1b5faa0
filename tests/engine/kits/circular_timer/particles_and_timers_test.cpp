// Particle systems and the circular timer widget: their lives follow scaled
// game time, so both stand still while the time scale is 0.
#include "support/world_fixture.h"

#include "host/circular_timer.h"
#include "host/particles.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// Steps a small world by tenths of a second and reads the components' state directly, so frame
// counts translate at once into seconds: 12 frames are 1.2. What the bindings did shows only in
// the log, which lines() hands over and empties; a bare call to it throws away earlier messages.
// Activity, pausing and the time scale are changed between frames to see which of them stops or
// restarts a count.
class ParticlesAndTimers : public WorldFixture {
 protected:
  ParticlesAndTimers() { fixedTimestep = 0.1f; }  // frames of 0.1 s
  host::ParticleSystem& particles(std::string_view path) { return *at(path).component<host::ParticleSystem>(); }
  host::CircularTimer& timer() { return *at("Timer").component<host::CircularTimer>(); }
};

TEST_F(ParticlesAndTimers, ASystemLivesForDurationPlusLifetimeAndRestartsWhenActivated) {
  // The effect lives 0.5 + 0.7 = 1.2 seconds, so it is alive after 11 frames and over after 12.
  // Its child would last 3.
  auto effect = object("Effect", {component("ParticleSystem", {{"duration", 0.5}, {"lifetime", 0.7}})},
                       {object("Smoke", {component("ParticleSystem", {{"duration", 2}, {"lifetime", 1}})})});
  start({scene("S", {effect, object("Loop", {component("ParticleSystem", {{"looping", true}})})})});
  // Switched off before the first frame, so the child's own life has not begun when the parent's
  // ends.
  at("Effect/Smoke").setActive(false);
  frames(11);
  EXPECT_TRUE(particles("Effect").isAlive());
  frames(1);  // 1.2 s
  EXPECT_FALSE(particles("Effect").isAlive());
  EXPECT_TRUE(at("Effect").activeSelf()) << "a system never deactivates its object";

  at("Effect/Smoke").setActive(true);
  EXPECT_TRUE(particles("Effect").isAliveWithChildren()) << "the child started when it became active";
  EXPECT_FALSE(particles("Effect").isAlive());
  // The child's own active flag stays set; its parent going inactive is enough to stop it.
  at("Effect").setActive(false);
  EXPECT_FALSE(particles("Effect/Smoke").isAlive()) << "stopped and cleared with its parent";
  at("Effect").setActive(true);
  EXPECT_TRUE(particles("Effect").isAlive()) << "played again from the start";
  // The restart happens on activation itself, with no frame in between.
  EXPECT_EQ(particles("Effect").age(), 0.0f);

  world->clock().setTimeScale(0);
  frames(50);
  EXPECT_EQ(particles("Effect").age(), 0.0f);
  EXPECT_TRUE(particles("Effect").isAlive());
  world->clock().setTimeScale(1);
  // Five seconds at normal speed, which the looping system outlasts.
  frames(50);
  EXPECT_TRUE(particles("Loop").isAlive());
}

TEST_F(ParticlesAndTimers, ATimerCountsWhileNotPausedAndFinishesOnce) {
  // The binding calls a command on the probe, which logs "p.clicked"; the log thus counts how
  // often the timer finished.
  nlohmann::json finished = {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", "Clicked"}};
  start({scene("S", {object("Probe", {component("PointerProbe", {{"label", "p"}})}),
                     object("Timer", {component("CircularTimer", {{"duration", 1}, {"onFinished", finished}})})})});
  EXPECT_EQ(timer().timeText(), "1");
  frames(5);
  EXPECT_NEAR(timer().elapsed, 0.5f, 1e-5);
  timer().paused = true;
  // A slower time scale must make no difference while the timer is paused.
  world->clock().setTimeScale(0.5f);
  frames(3);
  EXPECT_NEAR(timer().elapsed, 0.5f, 1e-5);
  timer().paused = false;
  world->clock().setTimeScale(0);
  frames(3);
  EXPECT_NEAR(timer().elapsed, 0.5f, 1e-5) << "no game time passes at time scale 0";
  world->clock().setTimeScale(1);
  lines();
  // Five of the eight frames reach the duration. The timer then stops at exactly 1 and pauses
  // itself, so the other three add nothing.
  frames(8);
  EXPECT_EQ(timer().elapsed, 1.0f);
  EXPECT_TRUE(timer().paused);
  timer().paused = false;  // at the end already: no second event
  frames(2);
  EXPECT_THAT(lines(), ElementsAre("info: p.clicked"));

  EXPECT_EQ(timer().fillAmount(), 1.0f) << "the display changes only when redrawn";
  timer().refreshDisplay();
  EXPECT_EQ(timer().fillAmount(), 0.0f);
  EXPECT_EQ(timer().timeText(), "0");
  // Setting `elapsed` back is what allows a second finish. Three frames leave 0.7 of the ring, and
  // seven more complete the second.
  timer().elapsed = 0;
  timer().paused = false;
  timer().resetDisplay();
  EXPECT_EQ(timer().fillAmount(), 1.0f);
  frames(3);
  timer().refreshDisplay();
  EXPECT_NEAR(timer().fillAmount(), 0.7f, 1e-5);
  frames(7);
  EXPECT_THAT(lines(), ElementsAre("info: p.clicked")) << "a fresh count finishes again";
}

TEST_F(ParticlesAndTimers, ABindingArrayRunsEachBindingInOrder) {
  auto bind = [](const char* target, const char* command) {
    return nlohmann::json{{"target", {{"ref", target}, {"component", "PointerProbe"}}}, {"command", command}};
  };
  // The target B comes twice and before A, so neither dropping duplicates nor running in scene
  // order would give the expected log.
  start({scene("S", {object("A", {component("PointerProbe", {{"label", "a"}})}),
                     object("B", {component("PointerProbe", {{"label", "b"}})}),
                     object("Button", {component("Button", {{"onClick", {bind("B", "Clicked"), bind("A", "Clicked"),
                                                                         bind("B", "Clicked")}}})})})});
  lines();
  EXPECT_TRUE(world->pointer().click(at("Button")));
  EXPECT_THAT(lines(), ElementsAre("info: b.clicked", "info: a.clicked", "info: b.clicked"));
}

}  // namespace
}  // namespace enginetest
