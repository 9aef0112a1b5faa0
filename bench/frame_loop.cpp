// One engine frame over N scripted root objects, against plain loops of
// virtual calls over the very same script objects.
//
// The scene has N root objects (no hierarchy); object i carries one script
// of type i % 3. No object has a collider, so a physics step costs only its
// dispatch and the engine's scan for colliders.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "counting_scripts.h"
#include "engine/world.h"
#include "host/collider.h"
#include "memory_store.h"

namespace {

// A frame lasts exactly one fixed step (the same float value), so every
// frame runs exactly one physics step.
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr double kFrameSeconds = static_cast<double>(kFixedStep);

// A started world on one scene of `count` root objects. The scripts are
// taken from the live objects in scene order and pointed at `sink`.
class CounterWorld {
 public:
  CounterWorld(int64_t count, bool withScripts) {
    bench::registerCounters(registry_);
    engine::SceneDesc scene{"Counters", "", {}};
    scene.roots.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
      engine::ObjectDesc object;
      object.name = "Object " + std::to_string(i);
      if (withScripts) {
        engine::ComponentDesc script;
        script.cls = registry_.find(bench::kCounterNames[static_cast<size_t>(i % 3)]);
        object.components.push_back(script);
        perFrame_ += bench::kCounterSteps[static_cast<size_t>(i % 3)];
      }
      scene.roots.push_back(std::move(object));
    }

    engine::WorldOptions options;
    options.project.name = "bench";
    options.project.fixedTimestep = kFixedStep;
    options.project.sceneNames = {scene.name};
    options.project.scenes.resize(1);
    options.scenes.push_back(std::move(scene));
    options.registry = &registry_;
    options.prefs = &prefs_;
    options.log = &log_;
    world_ = std::make_unique<engine::World>(std::move(options));
    world_->start(0);

    for (engine::EngineObject* root : world_->roots())
      for (host::Component* c : root->components())
        if (auto* script = dynamic_cast<bench::CountingScript*>(c)) {
          script->sink = &sink;
          scripts_.push_back(script);
        }
    // The first frame runs every first-frame step; the timed ones do not.
    world_->frame(kFrameSeconds, {});
    sink = 0;
  }
  CounterWorld(const CounterWorld&) = delete;
  CounterWorld& operator=(const CounterWorld&) = delete;

  engine::World& world() { return *world_; }
  const std::vector<host::SceneScript*>& scripts() const { return scripts_; }
  // How much the sink grows per every-frame pass over all scripts.
  int64_t perFrame() const { return perFrame_; }
  bool errorsLogged() const { return !log_.lines().empty(); }

  int64_t sink = 0;

 private:
  host::ScriptRegistry registry_;
  engine::GameLog log_;
  bench::MemoryStore prefs_;
  std::unique_ptr<engine::World> world_;
  std::vector<host::SceneScript*> scripts_;
  int64_t perFrame_ = 0;
};

// Each of `passes` every-frame passes must have reached every script once.
void finish(benchmark::State& state, const CounterWorld& w, int64_t passes) {
  if (w.sink != w.perFrame() * passes)
    state.SkipWithError("the sink does not match the number of every-frame steps run");
  else if (w.errorsLogged())
    state.SkipWithError("the engine logged lines");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A: the whole engine frame.
void BM_EngineFrame(benchmark::State& state) {
  CounterWorld w(state.range(0), true);
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()));
}

// B (baseline): the every-frame step of each script through a virtual call.
void BM_VirtualLoopFrame(benchmark::State& state) {
  CounterWorld w(state.range(0), true);
  const std::vector<host::SceneScript*>& scripts = w.scripts();
  for (auto _ : state) {
    for (host::SceneScript* s : scripts) s->onFrame();
    benchmark::ClobberMemory();
  }
  finish(state, w, static_cast<int64_t>(state.iterations()));
}

// C: the four script moments an engine frame dispatches to every started
// script (physics step, every frame, after frame, end of frame), each as a
// plain loop of virtual calls: the like-for-like floor for A.
void BM_VirtualLoopEveryMoment(benchmark::State& state) {
  CounterWorld w(state.range(0), true);
  const std::vector<host::SceneScript*>& scripts = w.scripts();
  for (auto _ : state) {
    for (host::SceneScript* s : scripts) s->onPhysicsStep();
    for (host::SceneScript* s : scripts) s->onFrame();
    for (host::SceneScript* s : scripts) s->onAfterFrame();
    for (host::SceneScript* s : scripts) s->onEndOfFrame();
    benchmark::ClobberMemory();
  }
  finish(state, w, static_cast<int64_t>(state.iterations()));
}

// D: an engine frame over the same number of objects without scripts: what
// the frame costs per object before any script runs.
void BM_EngineFrameNoScripts(benchmark::State& state) {
  CounterWorld w(state.range(0), false);
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()));
}

void objectCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_EngineFrame)->Apply(objectCounts);
BENCHMARK(BM_VirtualLoopFrame)->Apply(objectCounts);
BENCHMARK(BM_VirtualLoopEveryMoment)->Apply(objectCounts);
BENCHMARK(BM_EngineFrameNoScripts)->Apply(objectCounts);

}  // namespace

BENCHMARK_MAIN();
