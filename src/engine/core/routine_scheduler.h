#pragma once
// Owns the routines scripts start and resumes them at their moments of the
// frame. A waiting routine sits in the structure of its wait (a timer queue
// by wake time, a list per other kind), so a frame visits only the ones
// that fall due; those resume in the order they were started.
#include <exception>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "host/component.h"
#include "host/registry.h"

namespace engine {

class RoutineScheduler final : public host::Routines {
 public:
  using ErrorSink = std::function<void(host::SceneScript& owner, std::exception_ptr error)>;
  RoutineScheduler(const Clock& clock, const host::ScriptRegistry& registry, host::Log& log, ErrorSink onError)
      : clock_(clock), registry_(registry), log_(log), onError_(std::move(onError)) {}
  ~RoutineScheduler() override;

  host::RoutineId start(host::SceneScript& owner, host::ResumableRoutine routine) override;
  host::RoutineId start(host::SceneScript& owner, std::string_view name) override;
  void stop(host::RoutineId id) override;
  void stopAll(host::SceneScript& owner) override;

  // Resumes routines waiting for the next frame or whose seconds have passed.
  void resumeFrameWaits();
  // Resumes routines waiting for the end of the frame.
  void resumeEndOfFrame();
  size_t liveCount() const;

 private:
  struct Entry {
    // What resuming reads, first and together.
    // Counts the waits and tells a current wait from an old one; stopping
    // a routine counts one more, so none of its waits is current any more.
    uint64_t suspension = 0;
    int64_t suspendedFrame = 0;
    host::ResumableRoutine::Handle handle;
    uint64_t id = 0;
    host::WaitKind wait = host::WaitKind::None;
    int32_t queued = 0;  // wait structures' items naming it; kept until none does
    bool running = false;
    bool dead = false;
    host::SceneScript* owner = nullptr;
    double wakeTime = 0;
    uint64_t parent = 0;  // routine waiting for this one to end
    uint64_t child = 0;   // routine this one waits for
  };
  // One wait of one routine, as a wait structure holds it.
  struct Waiting {
    Entry* entry;
    uint64_t suspension;
  };
  struct Timer {
    double wakeTime;
    Waiting waiting;
    bool operator>(const Timer& o) const { return wakeTime > o.wakeTime; }
  };

  uint64_t add(host::SceneScript& owner, host::ResumableRoutine::Handle h, uint64_t parent);
  void resume(Entry& e);
  // Runs the routine up to its next wait or its end.
  static void run(Entry& e) {
    e.running = true;
    e.handle.promise().wait = host::WaitKind::None;
    e.handle.resume();
    e.running = false;
  }
  // After a run: reports its error, then ends it or files it under its new wait.
  void settle(Entry& e);
  void finish(Entry& e);
  void kill(Entry& e);
  // Files a suspended routine under its wait.
  void enqueue(Entry& e);
  void fileNextFrame(const Waiting& w) {
    if (nextFrame_.empty()) nextFrameInOrder_ = true;
    else if (nextFrameLastId_ > w.entry->id) nextFrameInOrder_ = false;
    nextFrameLastId_ = w.entry->id;
    nextFrame_.push_back(w);
  }
  // True while that wait is still the one its routine waits.
  static bool current(const Waiting& w) { return w.entry->suspension == w.suspension; }
  // Resumes `due` in the order the routines were started; each only while
  // still waiting as it was when found due.
  void resumeAll(std::vector<Waiting>& due);
  // One item of the next frame's list: resumes its routine if it is due;
  // whether the item stays in the list.
  bool resumeIfDue(Waiting w, int64_t frame);
  // The usual pass: no timer due and the next frame's list in start order.
  void resumeNextFrameOnly(int64_t frame);
  // Drops stopped and finished routines; runs after each resume pass, so
  // stopping many routines at once stays linear.
  void compact();

  const Clock& clock_;
  const host::ScriptRegistry& registry_;
  host::Log& log_;
  ErrorSink onError_;
  // Entries side by side in start order, in blocks, so a pass over many
  // walks memory in order; one that is dropped is reused by the next start.
  static constexpr size_t kBlock = 256;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  size_t used_ = 0;  // entries handed out from the blocks
  std::vector<Entry*> freeEntries_;
  std::unordered_map<uint64_t, Entry*> byId_;
  std::unordered_map<const host::SceneScript*, std::vector<uint64_t>> byOwner_;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
  size_t staleTimers_ = 0;  // timers of routines no longer waiting on them
  std::vector<Waiting> nextFrame_;
  bool nextFrameInOrder_ = true;  // nextFrame_ is in start order
  uint64_t nextFrameLastId_ = 0;  // of its last item
  std::vector<Waiting> endOfFrame_;
  std::vector<Waiting> due_;  // reused by each pass
  std::vector<uint64_t> dead_;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // nesting of resume calls; compaction waits until 0
};

}  // namespace engine
