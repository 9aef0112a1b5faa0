#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_access.h"
#include "engine/core/script_call.h"

namespace engine {

namespace {
// Physics catches up at most this much scaled time in one frame.
constexpr double kMaxPhysicsCatchUp = 1.0 / 3.0;
}  // namespace

World::World(WorldOptions options)
    : options_(std::move(options)),
      app_(options_.project.qualityLevels, options_.dataDir),
      routines_(clock_, *options_.registry, *options_.log,
                [this](host::SceneScript& owner, std::exception_ptr e) { reportScriptError(log(), owner, "routine", e); }),
      assets_(options_.project.assets, slots_),
      render_(slots_, *options_.log),
      physics_(options_.project, scene_, clock_, *options_.log, options_.debugRay),
      ui_(*options_.log, options_.project.screenSize,
          [this](host::Component& target, const host::CommandDescription& command, const host::FieldValue* arg) {
            runCommand(target, command, arg);
          }),
      pointer_(scene_, *options_.log, ui_, options_.adSurface),
      scene_({options_.project, options_.scenes, options_.rereadScenes ? options_.registry : nullptr, *options_.log,
              options_.note, host_, slots_, routines_, assets_, dispatch_, physics_}) {
  clock_.setFixedDelta(options_.project.fixedTimestep);
  host_.scenes = &scene_;
  host_.time = &clock_;
  host_.application = &app_;
  host_.input = &input_;
  host_.log = options_.log;
  host_.prefs = options_.prefs;
  host_.routines = &routines_;
  host_.processValues = &processValues_;
  host_.saveFiles = options_.saveFiles;
  host_.ads = options_.ads;
  host_.audio = options_.audio;
  host_.ui = &ui_;
  host_.scoreSum = &scoreSum_;
  host_.physics = &physics_;
  host_.rendering = &render_;
  host_.events = &events_;
}

World::~World() = default;

// ---------------------------------------------------------------------------
// The frame. Every frame runs these parts in this order:
//  1. input for the frame is sampled;
//  2. events that arrived between frames are delivered (advertising
//     callbacks, then controls and scenario steps);
//  3. the first-frame moment of scripts that have not had theirs;
//  4. the physics ticks that fall due (fixed ticks on scaled time): each sets
//     the animators' hand-goal weights to 0, runs the `onPhysicsStep` handlers,
//     advances the bodies, then reports trigger and collision events
//     (physics/physics_server.cpp);
//  5. the every-frame moment, then routines waiting for the next frame or for
//     seconds resume;
//  6. animation update: each enabled animator, in scene order, calls the
//     motion callbacks of the scripts on its object;
//  7. the after-frame moment;
//  8. rendering state: what each camera drew, which renderers' visible
//     flags then show to the next frame;
//  9. the end-of-frame moment, then routines waiting for the end of the frame;
// 10. destructions take effect, a requested scene load completes (objects
//     marked to survive stay), and the frame's preference writes are made
//     durable.
// Within each moment scripts run in scene order: survivors first, then the
// active scene, each tree depth first. Each pass over scripts, animators or
// renderers begins at a checkpoint, where the dispatch lists catch up with
// the scene: components added, removed or reordered during a pass join the
// lists at the next checkpoint.
// ---------------------------------------------------------------------------
void World::frame(double seconds, const FrameInput& input, const std::function<void()>& events) {
  clock_.beginFrame(seconds);
  input_.sample(input);
  physics_.clearDebugRays();

  for (auto& deliver : options_.betweenFrames) deliver();
  if (events) events();

  runFirstFrames();
  sceneUnstarted_ = false;

  const int maxTicks = std::max(1, static_cast<int>(std::ceil(kMaxPhysicsCatchUp / clock_.fixedDelta())));
  clock_.capAccumulator(maxTicks);
  while (clock_.takeFixedTick()) physicsTick();

  runMoment<host::Moment::Frame>();
  routines_.resumeFrameWaits();

  animationUpdate();

  runMoment<host::Moment::AfterFrame>();

  renderingPass();

  runMoment<host::Moment::EndOfFrame>();
  routines_.resumeEndOfFrame();

  flushDestructions();
  if (scene_.completePendingLoad()) {
    flushDestructions();
    sceneUnstarted_ = true;
  }
  if (options_.flushPrefs) options_.flushPrefs();
}

void World::start(int32_t sceneIndex) {
  scene_.loadNow(sceneIndex);
  flushDestructions();  // as after a load within a frame
  sceneUnstarted_ = true;
}

void World::shutdown() {
  scene_.teardownAll();
  if (options_.flushPrefs) options_.flushPrefs();
}

void World::replaceScenes(const ProjectDesc& project, std::vector<SceneDesc> scenes) {
  options_.project.scenes = project.scenes;
  options_.project.sceneNames = project.sceneNames;
  options_.project.templates = project.templates;
  options_.scenes = std::move(scenes);
  scene_.scenesReplaced();
}

void World::flushDestructions() {
  scene_.flushDestructions();
  render_.collect();
}

void World::runFirstFrames() {
  checkpoint();
  const Dispatch::Pass pass(dispatch_);
  // Scripts started here leave the list; the others keep their order.
  std::vector<host::SceneScript*>& pending = dispatch_.unstarted();
  size_t kept = 0;
  const size_t count = pending.size();
  for (size_t i = 0; i < count; ++i) {
    host::SceneScript* script = pending[i];
    const uint8_t state = script->frameState();
    if (state & Dispatch::kDormant) {
      pending[kept++] = script;
      continue;
    }
    script->setFrameState(EngineAccess::key(), static_cast<uint8_t>(state & ~Dispatch::kUnstarted));
    if (!(state & Dispatch::kHasFirstFrame)) continue;
    try {
      script->onFirstFrame();
    } catch (...) {
      reportScriptError(log(), *script, "onFirstFrame", std::current_exception());
    }
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.begin() + static_cast<std::ptrdiff_t>(count));
  if (pending.empty()) pending.shrink_to_fit();  // a scene's load filled it
}

template <host::Moment M>
void World::runMoment() {
  checkpoint();
  const Dispatch::Pass pass(dispatch_);
  for (host::SceneScript* script : dispatch_.scripts(M)) {
    if (script->frameState() & Dispatch::kHeldBack) continue;
    try {
      host::runMomentOf<M>(*script);
    } catch (...) {
      reportScriptError(log(), *script, host::momentName(M), std::current_exception());
    }
  }
}

void World::physicsTick() {
  clearHandGoals();  // a hand goal holds until the next physics tick
  runMoment<host::Moment::PhysicsStep>();
  physics_.tick();
}

void World::runCommand(host::Component& target, const host::CommandDescription& command, const host::FieldValue* arg) {
  if (!recordOf(target)) return;
  try {
    command.invoke(target, arg);
  } catch (...) {
    reportScriptError(log(), target, command.name.c_str(), std::current_exception());
  }
}

}  // namespace engine
