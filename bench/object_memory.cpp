// Resident memory per scripted object: a run of a project whose scene holds
// N root objects, each with a name, a position and one SimpleBounceRot,
// over a run of an empty project in the same process. Both are opened,
// started and played for a few frames the way the play command does; freed
// heap is handed back to the system before each reading, so what is counted
// is what the running world keeps.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/registry_setup.h"
#include "engine/core/session.h"

namespace {

namespace fs = std::filesystem;

// Bytes resident now, after giving back what the heap holds free.
double residentBytes() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

class Project {
 public:
  Project(const fs::path& dir, int64_t count) : dir_(dir) {
    fs::create_directories(dir_ / "scenes");
    std::string scene = R"({"name": "Many", "objects": [)";
    for (int64_t i = 0; i < count; ++i)
      scene += fmt::format(R"({}{{"name": "Object {}", "position": [{}, 0, {}], "components": [{{"type": "SimpleBounceRot"}}]}})",
                           i > 0 ? ",\n" : "", i, i % 300, i / 300);
    write("scenes/many.json", scene + "]}\n");
    write("project.json", R"({"name": "memory bench", "scenes": ["scenes/many.json"]})");
  }
  ~Project() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void run(const host::ScriptRegistry& registry) {
    auto opened = engine::Session::open({dir_ / "project.json", dir_ / "data", &registry, {}, {}, {}});
    auto* made = std::get_if<std::unique_ptr<engine::Session>>(&opened);
    if (!made) throw std::runtime_error("the generated project does not load");
    session_ = std::move(*made);
    session_->world().start(0);
    for (int i = 0; i < 3; ++i) session_->world().frame(1.0 / 60.0, engine::FrameInput{});
  }

 private:
  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + (dir_ / name).string());
  }
  fs::path dir_;
  std::unique_ptr<engine::Session> session_;
};

// One iteration: both runs from nothing. Reports bytes per object (the
// counter), the time being of no interest.
void BM_ResidentPerScriptedObject(benchmark::State& state) {
  host::ScriptRegistry registry;
  app::registerAll(registry);
  const fs::path root = fs::temp_directory_path() / ("ew-bench-memory-" + std::to_string(::getpid()));
  double perObject = 0;
  for (auto _ : state) {
    Project empty(root / "empty", 0);
    empty.run(registry);
    const double before = residentBytes();
    {
      Project many(root / "many", state.range(0));
      many.run(registry);
      perObject = (residentBytes() - before) / static_cast<double>(state.range(0));
    }
  }
  state.counters["bytes_per_object"] = perObject;
}
BENCHMARK(BM_ResidentPerScriptedObject)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
