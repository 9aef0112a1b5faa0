// The rendering pass: one engine frame over N sprite objects seen by one
// orthographic camera, against the same frame over N objects without
// renderers, over the sprites with the camera switched off, and against a
// plain loop that reads each sprite's position (the baseline).
//
// The sprites stand in a row along x, one unit apart; the camera at the
// row's start sees the first 10, so every outline is tested and few are
// drawn, as in a level that is mostly off screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_components.h"
#include "engine/core/world.h"
#include "host/camera.h"
#include "bench_world.h"
#include "memory_store.h"

namespace {

constexpr float kFixedDelta = 1.0f / 60.0f;

class SpriteWorld {
 public:
  SpriteWorld(int64_t count, bool sprites, bool camera) {
    engine::registerEngineComponents(registry_);
    engine::SceneDesc scene{"Sprites", "", {}};
    engine::ObjectDesc eye;
    eye.name = "Camera";
    eye.position = {0, 0, -10};
    eye.active = camera;
    eye.components.push_back({registry_.find("Camera"), {}});
    scene.roots.push_back(eye);
    for (int64_t i = 0; i < count; ++i) {
      engine::ObjectDesc object;
      object.name = "Sprite " + std::to_string(i);
      object.position = {static_cast<float>(i), 0, 0};
      if (sprites) {
        const host::ClassDescription* cls = registry_.find("SpriteRenderer");
        object.components.push_back({cls, {{cls->field("sprite"), "Dot"}}});
      }
      scene.roots.push_back(std::move(object));
    }
    world_ = bench::startWorld(std::move(scene), registry_, prefs_, log_, kFixedDelta, {{"sprites", {{"Dot", nlohmann::json::object()}}}});
    world_->frame(kFrameSeconds(), {});
  }
  static double kFrameSeconds() { return static_cast<double>(kFixedDelta); }
  engine::World& world() { return *world_; }

 private:
  host::ScriptRegistry registry_;
  engine::GameLog log_;
  bench::MemoryStore prefs_;
  std::unique_ptr<engine::World> world_;
};

void run(benchmark::State& state, bool sprites, bool camera, size_t expectDrawn) {
  SpriteWorld w(state.range(0), sprites, camera);
  for (auto _ : state) w.world().frame(SpriteWorld::kFrameSeconds(), {});
  const auto& views = w.world().rendering().views();
  const size_t drawn = views.empty() ? 0 : views[0].drawn.size();
  if (drawn != expectDrawn) state.SkipWithError("the camera drew another number of sprites than expected");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A: the frame with its rendering pass; the camera sees x within ±8.9 (the
// default 16:9 screen), so it draws sprites 0 to 9.
void BM_FrameWithSprites(benchmark::State& state) { run(state, true, true, 10); }
// B (baseline): the least any visibility test must do: read each sprite
// object's world position, through the seam, in a plain loop.
void BM_PositionLoop(benchmark::State& state) {
  SpriteWorld w(state.range(0), true, true);
  std::vector<host::Transform*> transforms;
  for (engine::EngineObject* root : w.world().scene().roots()) transforms.push_back(&root->transform());
  float sum = 0;
  for (auto _ : state) {
    for (host::Transform* t : transforms) sum += t->position().x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// D: the same frame over as many objects without renderers.
void BM_FrameNoRenderers(benchmark::State& state) { run(state, false, true, 0); }
// C: the sprites without a camera: the pass finds nothing to draw.
void BM_FrameSpritesNoCamera(benchmark::State& state) { run(state, true, false, 0); }

void objectCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FrameWithSprites)->Apply(objectCounts);
BENCHMARK(BM_PositionLoop)->Apply(objectCounts);
BENCHMARK(BM_FrameNoRenderers)->Apply(objectCounts);
BENCHMARK(BM_FrameSpritesNoCamera)->Apply(objectCounts);

}  // namespace

BENCHMARK_MAIN();
