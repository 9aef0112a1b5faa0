// Reading, checking, instantiating and unloading a scene file of N root
// objects. Even objects carry a BoxCollider, odd ones a small script with a
// string and a float field; every object has a name and a position.
//
// Two variants show how costs grow with the scene: in "WithReferences" each
// script also refers to the object before it; in "WithRoutines" each script
// starts a routine that waits for a long time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine_components.h"
#include "engine/project/loader.h"
#include "engine/core/world.h"
#include "memory_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class Marker final : public host::SceneScript {
 public:
  std::string label;
  float weight = 1.0f;
  host::Ref<host::SceneObject> target;
  bool waits = false;

  void onCreate() override {
    if (waits) startRoutine(&Marker::Wait);
  }
  host::ResumableRoutine Wait() { co_await host::wait_seconds(1e9f); }
};

const host::ScriptRegistry& registry() {
  static const host::ScriptRegistry r = [] {
    host::ScriptRegistry made;
    engine::registerEngineComponents(made);
    made.add<Marker>("Marker")
        .field("label", &Marker::label)
        .field("weight", &Marker::weight)
        .field("target", &Marker::target)
        .field("waits", &Marker::waits);
    return made;
  }();
  return r;
}

enum class Variant { Plain, WithReferences, WithRoutines };

std::string sceneText(int64_t count, Variant variant) {
  std::string text = R"({"name": "Big", "objects": [)";
  for (int64_t i = 0; i < count; ++i) {
    if (i > 0) text += ",\n";
    text += fmt::format(R"({{"name": "Object {}", "position": [{}, 0, {}], "components": [)", i, i % 100, i / 100);
    if (i % 2 == 0) {
      text += R"({"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": false})";
    } else {
      text += fmt::format(R"({{"type": "Marker", "label": "marker {}", "weight": 1.5)", i);
      if (variant == Variant::WithReferences) text += fmt::format(R"(, "target": {{"ref": "Object {}"}})", i - 1);
      if (variant == Variant::WithRoutines) text += R"(, "waits": true)";
      text += "}";
    }
    text += "]}";
  }
  return text + "]}\n";
}

// A project of two scenes, the big one and an empty one, in a temporary
// directory that lives until the program ends.
class SceneFiles {
 public:
  static const SceneFiles& get(int64_t count, Variant variant) {
    static std::map<std::pair<int64_t, Variant>, std::unique_ptr<SceneFiles>> made;
    auto& files = made[{count, variant}];
    if (!files) files.reset(new SceneFiles(count, variant));
    return *files;
  }
  ~SceneFiles() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SceneFiles(const SceneFiles&) = delete;
  SceneFiles& operator=(const SceneFiles&) = delete;

  fs::path projectFile() const { return dir_ / "project.json"; }
  fs::path bigScene() const { return dir_ / "big.json"; }

 private:
  SceneFiles(int64_t count, Variant variant) {
    std::string pattern = (fs::temp_directory_path() / "ew_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    dir_ = pattern;
    write("project.json", R"({"name": "bench", "scenes": ["big.json", "empty.json"]})");
    write("big.json", sceneText(count, variant));
    write("empty.json", R"({"name": "Empty"})");
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + (dir_ / name).string());
  }
  fs::path dir_;
};

template <class T>
bool failed(benchmark::State& state, const engine::LoadResult<T>& result) {
  if (result.ok()) return false;
  state.SkipWithError(result.problems.empty() ? "load failed" : result.problems.front().formatted().c_str());
  return true;
}

// Both scenes of the project, read and checked once.
struct LoadedProject {
  engine::ProjectDesc project;
  std::vector<engine::SceneDesc> scenes;
};

std::optional<LoadedProject> loadAll(benchmark::State& state, Variant variant) {
  auto project = engine::loadProject(SceneFiles::get(state.range(0), variant).projectFile(), registry());
  if (failed(state, project)) return std::nullopt;
  LoadedProject loaded{*project.value, {}};
  for (int32_t i = 0; i < 2; ++i) {
    auto scene = engine::loadScene(loaded.project, i, registry());
    if (failed(state, scene)) return std::nullopt;
    loaded.scenes.push_back(std::move(*scene.value));
  }
  return loaded;
}

// A world over a copy of the loaded project, not yet started.
struct Run {
  engine::GameLog log;
  bench::MemoryStore prefs;
  std::unique_ptr<engine::World> world;

  explicit Run(const LoadedProject& loaded) {
    engine::WorldOptions options;
    options.project = loaded.project;
    options.scenes = loaded.scenes;
    options.registry = &registry();
    options.prefs = &prefs;
    options.log = &log;
    world = std::make_unique<engine::World>(std::move(options));
  }
};

void itemsPerObject(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * state.range(0)); }

// loadProject alone: it reads every scene file for the scene's name.
void BM_LoadProject(benchmark::State& state) {
  const fs::path file = SceneFiles::get(state.range(0), Variant::Plain).projectFile();
  for (auto _ : state) {
    auto project = engine::loadProject(file, registry());
    if (failed(state, project)) return;
    benchmark::DoNotOptimize(project);
  }
  itemsPerObject(state);
}

// loadScene alone, on a project read beforehand.
void loadSceneOnly(benchmark::State& state, Variant variant) {
  auto project = engine::loadProject(SceneFiles::get(state.range(0), variant).projectFile(), registry());
  if (failed(state, project)) return;
  for (auto _ : state) {
    auto scene = engine::loadScene(*project.value, 0, registry());
    if (failed(state, scene)) return;
    benchmark::DoNotOptimize(scene);
  }
  itemsPerObject(state);
}
void BM_LoadScene(benchmark::State& state) { loadSceneOnly(state, Variant::Plain); }

// The floor for reading a scene: nlohmann::json::parse of the scene file's
// bytes, read into memory beforehand.
void BM_JsonParseScene(benchmark::State& state) {
  std::ifstream in(SceneFiles::get(state.range(0), Variant::Plain).bigScene(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(doc);
  }
  itemsPerObject(state);
}
void BM_LoadSceneWithReferences(benchmark::State& state) { loadSceneOnly(state, Variant::WithReferences); }

// (a) What a run does before anything plays: read and check the project,
// then the scene.
void BM_LoadProjectAndScene(benchmark::State& state) {
  const fs::path file = SceneFiles::get(state.range(0), Variant::Plain).projectFile();
  for (auto _ : state) {
    auto project = engine::loadProject(file, registry());
    if (failed(state, project)) return;
    auto scene = engine::loadScene(*project.value, 0, registry());
    if (failed(state, scene)) return;
    benchmark::DoNotOptimize(scene);
  }
  itemsPerObject(state);
}

// (b) Making the world and instantiating the scene (creation and enabling
// run). Copying the descriptions in and destroying the world are not timed.
void startWorld(benchmark::State& state, Variant variant) {
  const auto loaded = loadAll(state, variant);
  if (!loaded) return;
  for (auto _ : state) {
    auto run = std::make_unique<Run>(*loaded);
    const auto begin = Clock::now();
    run->world->start(0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    if (!run->log.lines().empty()) {
      state.SkipWithError("the engine logged lines");
      break;
    }
  }
  itemsPerObject(state);
}
void BM_StartWorld(benchmark::State& state) { startWorld(state, Variant::Plain); }
void BM_StartWorldWithReferences(benchmark::State& state) { startWorld(state, Variant::WithReferences); }
void BM_StartWorldWithRoutines(benchmark::State& state) { startWorld(state, Variant::WithRoutines); }

// Unloading the scene: a load of the empty scene requested, then the frame
// that carries it out (disabling, destroying and freeing every object).
// Time stands still, so no physics tick runs; the frame's script passes are
// included, and they are small beside the unload (see frame_loop).
void unloadScene(benchmark::State& state, Variant variant) {
  const auto loaded = loadAll(state, variant);
  if (!loaded) return;
  for (auto _ : state) {
    auto run = std::make_unique<Run>(*loaded);
    run->world->start(0);
    run->world->clock().setTimeScale(0);
    run->world->frame(1.0 / 60, {});
    const auto begin = Clock::now();
    run->world->scene().load(1);
    run->world->frame(1.0 / 60, {});
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    if (!run->world->scene().roots().empty() || run->world->routines().liveCount() != 0) {
      state.SkipWithError("the scene did not unload");
      break;
    }
  }
  itemsPerObject(state);
}
void BM_UnloadScene(benchmark::State& state) { unloadScene(state, Variant::Plain); }
void BM_UnloadSceneWithRoutines(benchmark::State& state) { unloadScene(state, Variant::WithRoutines); }

void objectCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}
// The variants grow faster than the object count; 100,000 would take tens
// of seconds per run.
void variantCounts(benchmark::internal::Benchmark* b) {
  b->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadProject)->Apply(objectCounts);
BENCHMARK(BM_LoadScene)->Apply(objectCounts);
BENCHMARK(BM_JsonParseScene)->Apply(objectCounts);
BENCHMARK(BM_LoadProjectAndScene)->Apply(objectCounts);
BENCHMARK(BM_StartWorld)->Apply(objectCounts)->UseManualTime();
BENCHMARK(BM_UnloadScene)->Apply(objectCounts)->UseManualTime();
BENCHMARK(BM_LoadSceneWithReferences)->Apply(variantCounts);
BENCHMARK(BM_StartWorldWithReferences)->Apply(variantCounts)->UseManualTime();
BENCHMARK(BM_StartWorldWithRoutines)->Apply(variantCounts)->UseManualTime();
BENCHMARK(BM_UnloadSceneWithRoutines)->Apply(variantCounts)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
