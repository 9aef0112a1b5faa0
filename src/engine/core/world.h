#pragma once
// The running game: the frame loop over the scene tree, its dispatch lists
// and the servers, and the services scripts call.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/dispatch.h"
#include "engine/core/event_journal.h"
#include "engine/core/app_state.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_tree.h"
#include "engine/core/slot_pool.h"
#include "engine/kits/score_sum/score_sum_kit.h"
#include "engine/physics/physics_server.h"
#include "engine/project/scene_desc.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_service.h"
#include "engine/visibility/render_state.h"
#include "host/moments.h"
#include "host/registry.h"
#include "host/ui.h"

namespace engine {

struct WorldOptions {
  ProjectDesc project;
  std::vector<SceneDesc> scenes;  // parallel to project.scenes
  const host::ScriptRegistry* registry = nullptr;
  // The scenes came from their files: each scene's objects are kept only
  // while it is being built, and read from the file again at each load.
  bool rereadScenes = false;
  host::PreferenceStore* prefs = nullptr;
  std::function<void()> flushPrefs;  // makes the frame's writes durable
  std::string dataDir;
  GameLog* log = nullptr;
  std::function<void(const std::string&)> note;  // the engine's own notes
  std::function<void(const host::DebugRay&)> debugRay;  // each ray a script draws, as it is drawn
  host::SaveFiles* saveFiles = nullptr;
  host::AdNetwork* ads = nullptr;
  AdSurface* adSurface = nullptr;  // the same ads as the pointer meets them
  host::AudioOutput* audio = nullptr;  // none: clips play silently
  // Deliver what arrived between frames (advertising callbacks and the like),
  // called where the frame delivers events.
  std::vector<std::function<void()>> betweenFrames;
};

class World final {
 public:
  explicit World(WorldOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Loads the first scene at once (creation and enabling run).
  void start(int32_t sceneIndex);
  // Runs one frame of `seconds`; `events` run where the frame delivers
  // events that arrive between frames.
  void frame(double seconds, const FrameInput& input, const std::function<void()>& events = {});
  bool quitRequested() const { return app_.quitRequested(); }
  // True when the last frame (or `start`) ended by loading a scene whose
  // scripts have not had their first frame yet: a picture of it would show
  // the scene as its file left it, before its scripts set it up.
  bool sceneUnstarted() const { return sceneUnstarted_; }
  // Flushes the store one last time.
  void shutdown();
  // Takes new contents of the project's scene list, templates and scenes
  // (the files as read again); the running scene stays until it is loaded.
  void replaceScenes(const ProjectDesc& project, std::vector<SceneDesc> scenes);

  // The objects of the run, and the scenes service.
  SceneTree& scene() { return scene_; }
  const SceneTree& scene() const { return scene_; }
  PhysicsServer& physics() { return physics_; }

  // Services for scripts, tests and the scenario runner.
  host::Host& host() { return host_; }
  Clock& clock() { return clock_; }
  AppState& application() { return app_; }
  GameLog& log() { return *options_.log; }
  RoutineScheduler& routines() { return routines_; }
  const ProjectDesc& project() const { return options_.project; }
  const host::ScriptRegistry& registry() const { return *options_.registry; }
  // Runs a script's command as a control bound to it would.
  void runCommand(host::Component& target, const host::CommandDescription& command, const host::FieldValue* arg);
  // The pointer, in every run mode: the window's and the scenario's presses.
  PointerRouter& pointer() { return pointer_; }
  const PointerRouter& pointer() const { return pointer_; }
  ProjectAssets& assets() { return assets_; }
  ScoreSumKit& scoreSum() { return scoreSum_; }
  RenderState& rendering() { return render_; }
  EventJournal& events() { return events_; }

 private:
  // The frame's checkpoint before each pass: the dispatch lists catch up
  // with the changes the scene had since the last one.
  void checkpoint() { dispatch_.checkpoint(scene_); }
  void runFirstFrames();
  // Runs the moment of every live, started script whose class overrides it.
  template <host::Moment M>
  void runMoment();
  void physicsTick();
  void clearHandGoals();
  void animationUpdate();
  void renderingPass();
  // Destructions take effect; material copies go with their renderers.
  void flushDestructions();

  WorldOptions options_;
  SlotPool slots_;
  Clock clock_;
  InputState input_;
  AppState app_;
  RoutineScheduler routines_;
  host::ProcessValues processValues_;
  host::Host host_;
  ProjectAssets assets_;
  ScoreSumKit scoreSum_;
  RenderState render_;
  Dispatch dispatch_;
  PhysicsServer physics_;
  UiService ui_;
  EventJournal events_{ui_, clock_};
  bool sceneUnstarted_ = false;
  PointerRouter pointer_;
  // Last, so that the objects go first.
  SceneTree scene_;
};

}  // namespace engine
