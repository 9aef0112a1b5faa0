#pragma once
// The engine services a script may call, grouped by kind. The engine gives
// each script one Host; each interface has exactly one implementation in
// the engine and can be replaced by a fake in tests.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/keys.h"
#include "host/math.h"
#include "host/ref.h"
#include "host/routine.h"

namespace host {

class Camera;
class Events;
struct InputBinding;
class Component;
class SceneObject;
class SceneScript;

// A named template of the project's assets, copied with Scenes::copy.
struct TemplateRef {
  std::string name;  // the template's name in the project
  bool empty() const { return name.empty(); }  // names no template
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// The scenes of the build and the objects in them.
class Scenes {
 public:
  virtual ~Scenes() = default;
  // Position of the active scene in the build's scene list.
  virtual int32_t activeSceneIndex() const = 0;
  virtual std::string activeSceneName() const = 0;
  virtual int32_t sceneCount() const = 0;  // scenes in the build's list
  // Loads replace the active scene after the current frame has finished;
  // a later request in the same frame wins.
  virtual void load(int32_t sceneIndex) = 0;
  virtual void load(std::string_view sceneName) = 0;
  // The object and everything under it stay alive across scene loads.
  virtual void surviveSceneLoads(SceneObject& root) = 0;
  // First object with this name (or "A/B/C" path) in scene order.
  virtual Ref<SceneObject> find(std::string_view nameOrPath) const = 0;
  // A new object made from a template of the project's assets, or from a
  // live object with its components and children; created and enabled at once.
  virtual Ref<SceneObject> copy(const TemplateRef& original, Vec3 position, Quat rotation,
                                Ref<SceneObject> parent = {}) = 0;
  virtual Ref<SceneObject> copy(const SceneObject& original, Ref<SceneObject> parent = {}) = 0;
  // Takes effect at the end of the frame.
  virtual void destroy(SceneObject& object) = 0;
  virtual void destroy(Component& component) = 0;
  // The enabled camera tagged "MainCamera", or empty.
  virtual Ref<Camera> mainCamera() const = 0;
  // What Component::setEnabled does.
  virtual void setEnabled(Component& component, bool enabled) = 0;
};

// The run's clocks and its time scale.
class Time {
 public:
  virtual ~Time() = default;
  virtual float frameDelta() const = 0;          // scaled seconds of this frame
  virtual float unscaledFrameDelta() const = 0;  // real seconds of this frame
  virtual float gameTime() const = 0;            // scaled seconds since the run began
  virtual float unscaledTime() const = 0;       // real seconds since the run began
  virtual float timeScale() const = 0;  // 1: game time runs as real time
  virtual void setTimeScale(float scale) = 0;  // 0 stops scaled time
  virtual float fixedDelta() const = 0;        // seconds of one physics tick
  virtual int64_t frameCount() const = 0;      // frames begun since the run began
};

// The running application's settings.
class Application {
 public:
  virtual ~Application() = default;
  virtual int32_t targetFrameRate() const = 0;  // frames per second asked for
  virtual void setTargetFrameRate(int32_t fps) = 0;
  virtual int32_t qualityLevel() const = 0;  // an index into qualityNames()
  virtual void setQualityLevel(int32_t index) = 0;  // clamped to the project's list
  virtual const std::vector<std::string>& qualityNames() const = 0;  // the project's quality levels
  virtual void quit() = 0;  // ends the run after this frame
  // The directory whose files last from run to run.
  virtual std::string persistentDataPath() const = 0;
};

// The frame's input: keys, the pointer and named axes.
class Input {
 public:
  virtual ~Input() = default;
  virtual bool keyPressed(Key key) const = 0;  // went down during this frame
  virtual bool keyHeld(Key key) const = 0;     // is down now
  virtual bool pointerHeld() const = 0;  // primary mouse button or touch
  virtual Vec2 pointerPosition() const = 0;  // screen pixels
  // The named input axis, in [-1, 1]; 0 until something sets it.
  virtual float axis(std::string_view name) const = 0;
  // The active input device is the keyboard: true in the frame the binding's
  // key went down.
  virtual bool buttonDown(const InputBinding& binding) const = 0;
};

// The run's log.
class Log {
 public:
  virtual ~Log() = default;
  virtual void info(std::string_view line) = 0;   // one information line
  virtual void error(std::string_view line) = 0;  // one error line
};

// Persistent key/value store. Keys are case-sensitive; a key holds one
// value. Reading a key that is absent, or holds another type, yields the
// default (0, 0.0 or empty when none is named).
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  // The key's value of that type, else `fallback`.
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual bool hasKey(std::string_view key) const = 0;  // holds a value of any type
  // Gives the key this value, replacing whatever it held.
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual void deleteAll() = 0;  // removes every key
};

// Identifies a started routine, to stop it.
struct RoutineId {
  uint64_t value = 0;  // 0: no routine
  explicit operator bool() const { return value != 0; }  // names a routine
};

// Starts and stops the routines scripts own.
class Routines {
 public:
  virtual ~Routines() = default;
  // Runs the routine up to its first wait; `owner` owns it from then on.
  virtual RoutineId start(SceneScript& owner, ResumableRoutine routine) = 0;
  // Starts a routine the script's class lists by name; an unknown name is an
  // error line.
  virtual RoutineId start(SceneScript& owner, std::string_view name) = 0;
  virtual void stop(RoutineId id) = 0;  // an ended or unknown id does nothing
  virtual void stopAll(SceneScript& owner) = 0;  // every routine the script owns
};

// Values that live for the whole run and survive scene loads: one instance
// of each type per run, value-initialised on first use.
class ProcessValues {
 public:
  // The run's one T.
  template <class T>
  T& get() {
    auto& slot = values_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T{}, [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

class AdNetwork;
class Physics;
class AudioOutput;
class Rendering;
class SaveFiles;
class ScoreSum;
class Ui;

// The services a script reaches, one member each (docs/engine.md lists them).
struct Host {
  Scenes* scenes = nullptr;
  Time* time = nullptr;
  Application* application = nullptr;
  Input* input = nullptr;
  Log* log = nullptr;
  PreferenceStore* prefs = nullptr;
  Routines* routines = nullptr;
  ProcessValues* processValues = nullptr;
  SaveFiles* saveFiles = nullptr;
  AdNetwork* ads = nullptr;
  Ui* ui = nullptr;
  ScoreSum* scoreSum = nullptr;
  Physics* physics = nullptr;
  Rendering* rendering = nullptr;
  AudioOutput* audio = nullptr;  // none: clips play silently
  Events* events = nullptr;
};

}  // namespace host
