/*
 * Drives a list of timers by writing their public fields directly; the label shows the last
 * command and is never read back. Stop and reset share one helper that rewinds a timer and leaves
 * it paused.
 */
#pragma once
// The buttons behind a row of circular timers: each command writes its name
// on the label, then acts on every timer of the list in order.
#include <string>
#include <vector>

#include "host/circular_timer.h"
#include "host/component.h"
#include "host/registry.h"
#include "host/ui.h"

namespace effects {

class GameManager : public host::SceneScript {
 public:
  std::vector<host::Ref<host::CircularTimer>> circularTimers;
  host::Ref<host::Text> text;

  // Clears the pause flag and nothing else, so a paused timer goes on from its current elapsed
  // value.
  void StartTimer() {
    text->text = "Start";
    for (auto& t : circularTimers) t->paused = false;
  }
  void PauseTimer() {
    text->text = "Pause";
    for (auto& t : circularTimers) t->paused = true;
  }
  void StopTimer() {
    text->text = "Stop";
    for (auto& t : circularTimers) Stop(*t);
  }
  // Differs from StopTimer in the last step: Stop leaves the timer paused, so the flag is cleared
  // afterwards to let it run again from zero.
  void ResetTimer() {
    text->text = "Reset";
    for (auto& t : circularTimers) {
      Stop(*t);
      t->paused = false;
    }
  }
  // Changes the label alone; no timer is touched.
  void DidFinishedTimer() { text->text = "Finished"; }

  static void describe(host::ScriptRegistry& r) {
    r.add<GameManager>("GameManager")
        .field("circularTimers", &GameManager::circularTimers)
        .field("text", &GameManager::text)
        .command("StartTimer", &GameManager::StartTimer)
        .command("PauseTimer", &GameManager::PauseTimer)
        .command("StopTimer", &GameManager::StopTimer)
        .command("ResetTimer", &GameManager::ResetTimer)
        .command("DidFinishedTimer", &GameManager::DidFinishedTimer);
  }

 private:
  // The fields are zeroed before resetDisplay so that the display is reset with the new values in
  // place.
  static void Stop(host::CircularTimer& t) {
    t.elapsed = 0;
    t.afterImage = 0;
    t.paused = true;
    t.resetDisplay();
  }
};

}  // namespace effects
