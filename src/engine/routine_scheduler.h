#pragma once
// Owns the routines scripts start and resumes them at their moments of the
// frame.
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/frame_state.h"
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
    uint64_t id = 0;
    host::SceneScript* owner = nullptr;
    host::Ref<host::SceneScript> ownerRef;
    host::ResumableRoutine::Handle handle;
    host::WaitKind wait = host::WaitKind::None;
    double wakeTime = 0;
    int64_t suspendedFrame = 0;
    uint64_t parent = 0;  // routine waiting for this one to end
    uint64_t child = 0;   // routine this one waits for
    bool running = false;
    bool dead = false;
  };

  uint64_t add(host::SceneScript& owner, host::ResumableRoutine::Handle h, uint64_t parent);
  void resume(Entry& e);
  void finish(Entry& e);
  void kill(Entry& e);
  // Drops stopped and finished routines; runs after each resume pass, so
  // stopping many routines at once stays linear.
  void compact();
  template <class Due>
  void resumeWhere(Due due);

  const Clock& clock_;
  const host::ScriptRegistry& registry_;
  host::Log& log_;
  ErrorSink onError_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<uint64_t, Entry*> byId_;
  std::unordered_map<const host::SceneScript*, std::vector<uint64_t>> byOwner_;
  bool anyDead_ = false;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // nesting of resume calls; compaction waits until 0
};

}  // namespace engine
