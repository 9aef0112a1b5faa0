// Drawing one frame of a level of the bundled game, against the frame loop
// alone: world W1-L1 at the project's 1280 by 720, with its user interface
// and text in DejaVu Sans.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "app/registry_setup.h"
#include "engine/draw/painter.h"
#include "engine/draw/scene_drawing.h"
#include "engine/core/session.h"

namespace {

class Level {
 public:
  Level() : dataDir_(std::filesystem::temp_directory_path() / ("ew-bench-draw-" + std::to_string(::getpid()))) {
    app::registerAll(registry_);
    auto opened = engine::Session::open({std::filesystem::path(EW_SOURCE_DIR) / "game" / "project.json", dataDir_, &registry_, {}, {}, {}});
    if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&opened)) {
      for (const auto& p : *problems) std::fprintf(stderr, "%s\n", p.formatted().c_str());
      std::exit(1);
    }
    session_ = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
    session_->world().start(*session_->world().scene().sceneIndexOf("W1-L1"));
    std::string error;
    font_ = engine::TrueTypeText::open(engine::defaultFontFile(), error);
    for (int i = 0; i < 10; ++i) frame();
  }
  ~Level() {
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  void frame() { session_->world().frame(1.0 / 60.0, engine::FrameInput{}); }
  void draw() {
    const auto list = engine::drawScene(session_->world(), {{1280, 720}, false, &session_->ads(), nullptr});
    engine::paint(list, picture_, font_.get());
    benchmark::DoNotOptimize(picture_.bytes());
  }

 private:
  std::filesystem::path dataDir_;
  host::ScriptRegistry registry_;
  std::unique_ptr<engine::Session> session_;
  std::unique_ptr<engine::TrueTypeText> font_;
  engine::PixelBuffer picture_{1280, 720};
};

void BM_LevelFrameLoopAlone(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.frame();
}
BENCHMARK(BM_LevelFrameLoopAlone)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameAndDrawing(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    level.frame();
    level.draw();
  }
}
BENCHMARK(BM_LevelFrameAndDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
