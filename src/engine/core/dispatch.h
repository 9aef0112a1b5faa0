#pragma once
// What the frame's passes visit, in scene order: per moment the scripts
// whose class overrides it, the scripts that have not had their first frame,
// and the animators, cameras and renderers. The lists are rebuilt only at the
// frame's checkpoints, never inside a pass: components added, removed or
// reordered during a pass join the lists at the next checkpoint.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/scene_object.h"
#include "host/moments.h"

namespace engine {

class SceneTree;

class Dispatch {
 public:
  // A script's frame state, one byte in the script (Component::frameState).
  // A script runs its moments when neither of the first two bits is set, so
  // a pass tests the byte against one mask.
  static constexpr uint8_t kDormant = 1;        // not live (ComponentRecord::live)
  static constexpr uint8_t kUnstarted = 2;      // its first-frame moment has not run
  static constexpr uint8_t kHasFirstFrame = 4;  // its class overrides onFirstFrame
  static constexpr uint8_t kHeldBack = kDormant | kUnstarted;
  static bool started(const ComponentRecord& r) { return r.script && !(r.script->frameState() & kUnstarted); }

  // The scripts or their order changed; the lists follow at the next checkpoint.
  void markDirty() { dirty_ = true; }
  // A checkpoint between passes: rebuilds the lists when the scene changed
  // since the last one.
  void checkpoint(const SceneTree& scene) {
    if (dirty_) rebuild(scene);
  }

  // Held while a pass walks the lists; a checkpoint inside a pass is a bug.
  class Pass {
   public:
    explicit Pass(Dispatch& d) : d_(d) { ++d_.passes_; }
    ~Pass() { --d_.passes_; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    Dispatch& d_;
  };
  bool inPass() const { return passes_ > 0; }

  const std::vector<host::SceneScript*>& scripts(host::Moment m) const { return byMoment_[static_cast<size_t>(m)]; }
  // Scripts with a frame moment that have not had their first frame; the
  // first-frame pass takes out those it starts.
  std::vector<host::SceneScript*>& unstarted() { return unstarted_; }
  const std::vector<ComponentRecord*>& animators() const { return animators_; }
  const std::vector<ComponentRecord*>& cameras() const { return cameras_; }
  const std::vector<ComponentRecord*>& renderers() const { return renderers_; }

 private:
  void rebuild(const SceneTree& scene);

  std::array<std::vector<host::SceneScript*>, host::kMomentCount> byMoment_;
  std::vector<host::SceneScript*> unstarted_;
  std::vector<ComponentRecord*> animators_, cameras_, renderers_;
  int passes_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
