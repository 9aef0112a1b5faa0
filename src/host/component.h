#pragma once
// Components and scripts.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/block_pool.h"
#include "host/event.h"
#include "host/names.h"
#include "host/object.h"
#include "host/routine.h"
#include "host/services.h"

namespace host {

class Collider;
struct Collision;
class Physics;

// Something placed on a scene object: an engine component or a script.
class Component : public Referable {
 public:
  EW_POOLED_ALLOCATION
  SceneObject& object() const { return *object_; }  // the object it is on
  Transform& transform() const { return object_->transform(); }  // its object's
  // The registered class name the component was created as.
  const std::string& className() const { return *className_; }
  bool enabled() const { return enabled_; }  // its own flag, whatever its object's activity
  // Enables or disables it, running onEnable or onDisable as that changes.
  void setEnabled(bool enabled) { host_->scenes->setEnabled(*this, enabled); }

  // Called by the engine when the component is placed on an object.
  void attach(EngineKey, SceneObject& object, Host& host, std::string_view className) {
    object_ = &object;
    host_ = &host;
    className_ = &sharedName(className);
  }
  // The engine's record of setEnabled, made once it has run the change.
  void setEnabledFlag(EngineKey, bool enabled) { enabled_ = enabled; }
  // The engine's frame bookkeeping of a script (live, started), kept beside
  // what the frame's call reads anyway.
  uint8_t frameState() const { return frameState_; }
  void setFrameState(EngineKey, uint8_t state) { frameState_ = state; }

 protected:
  Host& host() const { return *host_; }  // the engine's services
  // Raises one of this component's events (or one of another component's).
  void raise(const Event& event, std::optional<float> argument = std::nullopt) { raise(*this, event, argument); }
  void raise(Component& owner, const Event& event, std::optional<float> argument = std::nullopt) {
    host().events->raise(owner, event, argument);
  }

 private:
  // First, so they fill the padding after Referable's fields: the frame
  // state shares the cache line of the vtable pointer a moment's call reads.
  bool enabled_ = true;
  uint8_t frameState_ = 0;
  SceneObject* object_ = nullptr;
  Host* host_ = nullptr;
  const std::string* className_ = &kNoClass;  // shared by every component of the class
  inline static const std::string kNoClass;
};

// A component with lifecycle moments. The engine calls them in the frame
// order described in docs/engine.md ("One frame"); within a moment, scripts
// run in scene order. Every moment does nothing unless a script overrides it.
class SceneScript : public Component {
 public:
  virtual void onCreate() {}       // once, when the object first becomes active
  virtual void onEnable() {}       // each time the script becomes enabled and active
  virtual void onDisable() {}      // each time it stops being enabled and active
  virtual void onFirstFrame() {}   // once, before its first onFrame
  virtual void onFrame() {}        // every frame
  virtual void onPhysicsStep() {}  // every fixed physics tick
  virtual void onAnimatorMove() {} // every frame an enabled Animator on its object updates
  virtual void onAfterFrame() {}   // every frame, after every onFrame
  virtual void onEndOfFrame() {}   // every frame, last of the script moments
  virtual void onDestroy() {}      // once, when destroyed (if it was ever created)
  // A collider of this object and one of another object, one of the two a
  // trigger, began or stopped overlapping; the argument is the other's.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // Contacts with a non-trigger collider of another object: enter once, stay
  // at every physics tick of the contact (the first included), exit once.
  virtual void onCollisionEnter(Collision&) {}
  virtual void onCollisionStay(Collision&) {}
  virtual void onCollisionExit(Collision&) {}

 protected:
  // Shortcuts to the services of host().
  Scenes& scenes() const { return *host().scenes; }
  Time& time() const { return *host().time; }
  Application& application() const { return *host().application; }
  Input& input() const { return *host().input; }
  Log& log() const { return *host().log; }
  PreferenceStore& prefs() const { return *host().prefs; }
  Physics& physics() const { return *host().physics; }
  // The run's one value of type T (see ProcessValues).
  template <class T>
  T& processValue() const { return host().processValues->get<T>(); }

  // Starts a routine owned by this script: a made one, one the class lists
  // by name, or one of the script's own routine methods.
  RoutineId startRoutine(ResumableRoutine routine) { return host().routines->start(*this, std::move(routine)); }
  RoutineId startRoutine(std::string_view name) { return host().routines->start(*this, name); }
  template <class T>
  RoutineId startRoutine(ResumableRoutine (T::*member)()) {
    return startRoutine((static_cast<T*>(this)->*member)());
  }
  void stopRoutine(RoutineId id) { host().routines->stop(id); }  // one routine it started
  void stopAllRoutines() { host().routines->stopAll(*this); }  // every routine it started
};

}  // namespace host
