// The buttons behind the circular timers, and the widget redraw.
#include "effects/effects_fixture.h"
#include "host/circular_timer.h"
#include "host/ui.h"

namespace effectstest {
namespace {

// Sends commands to the GameManager script by name and checks the label and the timers afterwards.
// The step of 0.1 s turns frames into elapsed time, so three frames add 0.3 s to a running timer.
// Timer i lasts 1 + i seconds, and its EditMode component redraws it every frame, so the fill is
// up to date after a frame.
class TimerControls : public EffectsFixture {
 protected:
  TimerControls() { fixedTimestep = 0.1f; }
  void startTimers(int count) {
    std::vector<engine::ObjectDesc> roots{object("Label", {component("Text")})};
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
      const std::string name = "Timer" + std::to_string(i);
      roots.push_back(object(name, {component("CircularTimer", {{"duration", 1 + i}}), component("EditMode")}));
      list.push_back(ref(name, "CircularTimer"));
    }
    roots.push_back(object("Manager", {component("GameManager", {{"circularTimers", list}, {"text", ref("Label", "Text")}})}));
    start({scene("S", roots)});
  }
  host::CircularTimer& timer(int i) { return *at("Timer" + std::to_string(i)).component<host::CircularTimer>(); }
  std::string label() { return at("Label").component<host::Text>()->text; }
  // The parameter hides the inherited command(), hence the this->.
  void run(const char* command) { this->command("Manager", "GameManager", command); }
};

TEST_F(TimerControls, EachCommandWritesItsLabelAndActsOnEveryTimer) {
  struct Row {
    const char* command;
    const char* label;
    bool paused;
    bool zeroed;  // elapsed and after-image back to 0
  } rows[] = {
      {"PauseTimer", "Pause", true, false},    {"StartTimer", "Start", false, false},
      {"StopTimer", "Stop", true, true},       {"ResetTimer", "Reset", false, true},
      {"DidFinishedTimer", "Finished", false, false},
  };
  startTimers(2);
  for (const Row& row : rows) {
    // The rows share their timers, so the order matters. Timer 0 is paused at 0.3 s, stays there,
    // runs on to 0.6 s, is zeroed by the stop and runs again after the reset. The last command
    // leaves the timers as they are.
    frames(3);
    // A value other than 0 shows whether the command cleared it.
    for (int i = 0; i < 2; ++i) timer(i).afterImage = 0.25f;
    const float before = timer(0).elapsed;
    run(row.command);
    EXPECT_EQ(label(), row.label);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(timer(i).paused, row.paused) << row.command << " timer " << i;
      EXPECT_EQ(timer(i).afterImage, row.zeroed ? 0.0f : 0.25f) << row.command;
    }
    EXPECT_EQ(timer(0).elapsed, row.zeroed ? 0.0f : before) << row.command;
  }
}

TEST_F(TimerControls, PauseThenStartResumesAndResetRunsAFinishedTimerAgain) {
  startTimers(1);
  frames(4);
  run("PauseTimer");
  frames(5);
  run("StartTimer");
  frames(2);
  EXPECT_NEAR(timer(0).elapsed, 0.6f, 1e-5);
  // Ten more frames would reach 1.6 s, but the timer stops at its duration of 1 s and pauses
  // itself.
  frames(10);
  EXPECT_EQ(timer(0).elapsed, 1.0f);
  EXPECT_TRUE(timer(0).paused);
  EXPECT_EQ(timer(0).fillAmount(), 0.0f) << "EditMode redraws every frame";
  run("ResetTimer");
  // Read without a frame in between, so the reset itself has to redraw.
  EXPECT_EQ(timer(0).fillAmount(), 1.0f);
  frames(3);
  EXPECT_NEAR(timer(0).elapsed, 0.3f, 1e-5);
  EXPECT_FALSE(timer(0).paused);
}

TEST_F(TimerControls, AnEmptyListOnlyChangesTheLabel) {
  startTimers(0);
  for (const char* c : {"StartTimer", "PauseTimer", "StopTimer", "ResetTimer", "DidFinishedTimer"}) run(c);
  EXPECT_EQ(label(), "Finished");
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace effectstest
