// One engine frame over N scripted root objects, against plain loops of
// virtual calls over the very same script objects.
//
// The scene has N root objects (no hierarchy); object i carries one script
// of type i % 3. No object has a collider, so a physics tick costs only its
// dispatch and the engine's scan for colliders. In the mixed scene the three
// types override one moment, two moments and none. The routine benchmarks
// run routines of one script over a frame.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "counting_scripts.h"
#include "engine/core/world.h"
#include "host/collider.h"
#include "bench_world.h"
#include "in_turn.h"
#include "memory_store.h"

namespace {

// A frame lasts exactly the fixed delta (the same float value), so every
// frame runs exactly one physics tick.
constexpr float kFixedDelta = 1.0f / 60.0f;
constexpr double kFrameSeconds = static_cast<double>(kFixedDelta);

enum class Scene { Counters, Mixed, NoScripts };

// A started world on one scene of `count` root objects. The scripts are
// taken from the live objects in scene order and pointed at `sink`.

class CounterWorld {
 public:
  CounterWorld(int64_t count, Scene kind) {
    const bool withScripts = kind != Scene::NoScripts;
    const auto& names = kind == Scene::Mixed ? bench::kMixedNames : bench::kCounterNames;
    const auto& steps = kind == Scene::Mixed ? bench::kMixedSteps : bench::kCounterSteps;
    bench::registerCounters(registry_);
    engine::SceneDesc scene{"Counters", "", {}};
    scene.roots.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
      engine::ObjectDesc object;
      object.name = "Object " + std::to_string(i);
      if (withScripts) {
        engine::ComponentDesc script;
        script.cls = registry_.find(names[static_cast<size_t>(i % 3)]);
        object.components.push_back(script);
        perFrame_ += steps[static_cast<size_t>(i % 3)];
      }
      scene.roots.push_back(std::move(object));
    }

    world_ = bench::startWorld(std::move(scene), registry_, prefs_, log_, kFixedDelta);

    for (engine::EngineObject* root : world_->scene().roots())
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
  // The scripts whose class overrides `moment`, in scene order.
  std::vector<host::SceneScript*> overriding(host::Moment moment) const {
    std::vector<host::SceneScript*> out;
    for (host::SceneScript* s : scripts_)
      if (registry_.find(s->className())->moments & host::momentBit(moment)) out.push_back(s);
    return out;
  }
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

// One world per scene and size, kept for the whole run and shared by the
// benchmarks compared with each other, so that the engine frame and the plain
// loops visit the very same objects at the same places in memory. Each
// benchmark starts with its sink at 0 and one untimed pass of its own loop.
CounterWorld& sharedWorld(int64_t count, Scene kind) {
  static std::map<std::pair<int64_t, Scene>, std::unique_ptr<CounterWorld>> worlds;
  std::unique_ptr<CounterWorld>& w = worlds[{count, kind}];
  if (!w) w = std::make_unique<CounterWorld>(count, kind);
  w->sink = 0;
  return *w;
}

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
  CounterWorld& w = sharedWorld(state.range(0), Scene::Counters);
  w.world().frame(kFrameSeconds, {});
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()) + 1);
}

void virtualLoopFrame(const std::vector<host::SceneScript*>& scripts) {
  for (host::SceneScript* s : scripts) s->onFrame();
  benchmark::ClobberMemory();
}

// B (baseline): the every-frame step of each script through a virtual call.
void BM_VirtualLoopFrame(benchmark::State& state) {
  CounterWorld& w = sharedWorld(state.range(0), Scene::Counters);
  virtualLoopFrame(w.scripts());
  for (auto _ : state) virtualLoopFrame(w.scripts());
  finish(state, w, static_cast<int64_t>(state.iterations()) + 1);
}

// A / B within one loop, over the same world.
void BM_FrameOverVirtualLoop(benchmark::State& state) {
  CounterWorld& w = sharedWorld(state.range(0), Scene::Counters);
  bench::timeInTurn(
      state, "frame_over_loop", [&] { w.world().frame(kFrameSeconds, {}); }, [&] { virtualLoopFrame(w.scripts()); });
  finish(state, w, 2 * static_cast<int64_t>(state.iterations()));
}

// C: the four script moments an engine frame dispatches to every started
// script (physics tick, every frame, after frame, end of frame), each as a
// plain loop of virtual calls: the like-for-like floor for A.
void BM_VirtualLoopEveryMoment(benchmark::State& state) {
  CounterWorld& w = sharedWorld(state.range(0), Scene::Counters);
  const std::vector<host::SceneScript*>& scripts = w.scripts();
  const auto everyMoment = [&] {
    for (host::SceneScript* s : scripts) s->onPhysicsStep();
    for (host::SceneScript* s : scripts) s->onFrame();
    for (host::SceneScript* s : scripts) s->onAfterFrame();
    for (host::SceneScript* s : scripts) s->onEndOfFrame();
    benchmark::ClobberMemory();
  };
  everyMoment();
  for (auto _ : state) everyMoment();
  finish(state, w, static_cast<int64_t>(state.iterations()) + 1);
}

// D: an engine frame over the same number of objects without scripts: what
// the frame costs per object before any script runs.
void BM_EngineFrameNoScripts(benchmark::State& state) {
  CounterWorld w(state.range(0), Scene::NoScripts);
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()));
}

// E: the whole engine frame over the mixed scene.
void BM_EngineFrameMixed(benchmark::State& state) {
  CounterWorld& w = sharedWorld(state.range(0), Scene::Mixed);
  w.world().frame(kFrameSeconds, {});
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()) + 1);
}

// F (baseline of E): plain virtual loops over just the moments the mixed
// scene's scripts override, each over the scripts that override it.
void BM_VirtualLoopMixed(benchmark::State& state) {
  CounterWorld& w = sharedWorld(state.range(0), Scene::Mixed);
  const std::vector<host::SceneScript*> frame = w.overriding(host::Moment::Frame);
  const std::vector<host::SceneScript*> after = w.overriding(host::Moment::AfterFrame);
  const auto overridden = [&] {
    for (host::SceneScript* s : frame) s->onFrame();
    for (host::SceneScript* s : after) s->onAfterFrame();
    benchmark::ClobberMemory();
  };
  overridden();
  for (auto _ : state) overridden();
  finish(state, w, static_cast<int64_t>(state.iterations()) + 1);
}

host::ResumableRoutine sleepLong() { co_await host::wait_seconds(1e9f); }

host::ResumableRoutine countEveryFrame(int64_t* sink) {
  for (;;) {
    co_await host::next_frame();
    ++*sink;
  }
}

// G: an engine frame while N routines of one script sleep on wait_seconds,
// none of them due; 10 routines is the baseline.
void BM_FrameWithSleepingRoutines(benchmark::State& state) {
  CounterWorld w(1, Scene::Mixed);  // one CounterBy1
  auto& routines = w.world().routines();
  for (int64_t i = 0; i < state.range(0); ++i) routines.start(*w.scripts().front(), sleepLong());
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  finish(state, w, static_cast<int64_t>(state.iterations()));
  if (routines.liveCount() != static_cast<size_t>(state.range(0))) state.SkipWithError("a routine ended");
}

// H: an engine frame resuming N routines that wait for the next frame; per
// routine, against one virtual call per script of B.
void BM_FrameResumingNextFrameRoutines(benchmark::State& state) {
  CounterWorld w(1, Scene::Mixed);
  int64_t resumed = 0;
  auto& routines = w.world().routines();
  for (int64_t i = 0; i < state.range(0); ++i) routines.start(*w.scripts().front(), countEveryFrame(&resumed));
  for (auto _ : state) w.world().frame(kFrameSeconds, {});
  if (resumed != state.range(0) * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("not every routine resumed once per frame");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// H / B within one loop: a frame resuming N next-frame routines against a
// plain loop over N scripts.
void BM_RoutinesOverVirtualLoop(benchmark::State& state) {
  CounterWorld& loop = sharedWorld(state.range(0), Scene::Counters);
  CounterWorld w(1, Scene::Mixed);
  int64_t resumed = 0;
  for (int64_t i = 0; i < state.range(0); ++i) w.world().routines().start(*w.scripts().front(), countEveryFrame(&resumed));
  bench::timeInTurn(
      state, "routines_over_loop", [&] { w.world().frame(kFrameSeconds, {}); },
      [&] { virtualLoopFrame(loop.scripts()); });
  finish(state, loop, static_cast<int64_t>(state.iterations()));
  if (resumed != state.range(0) * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("not every routine resumed once per frame");
}

void objectCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_EngineFrame)->Apply(objectCounts);
BENCHMARK(BM_VirtualLoopFrame)->Apply(objectCounts);
BENCHMARK(BM_FrameOverVirtualLoop)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualLoopEveryMoment)->Apply(objectCounts);
BENCHMARK(BM_EngineFrameNoScripts)->Apply(objectCounts);
BENCHMARK(BM_EngineFrameMixed)->Apply(objectCounts);
BENCHMARK(BM_VirtualLoopMixed)->Apply(objectCounts);
BENCHMARK(BM_FrameWithSleepingRoutines)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameResumingNextFrameRoutines)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesOverVirtualLoop)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
