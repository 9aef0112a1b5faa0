// Drawing one frame of a level of the bundled game, against the frame loop
// alone: world W1-L1 with its user interface and text in DejaVu Sans, at
// each quality level, into a 1280 by 720 picture and into a phone held
// upright, 1080 by 1920; on every core and on one, and against a memset of
// the picture's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  void draw(engine::PixelBuffer& picture, int32_t threads = 0) {
    const host::Vec2 size(static_cast<float>(picture.width()), static_cast<float>(picture.height()));
    const auto list = engine::drawScene(session_->world(), {size, false, &session_->ads(), nullptr});
    engine::paint(list, picture, font_.get(), &world_, threads);
    benchmark::DoNotOptimize(picture.bytes());
  }
  void setQuality(int32_t level) { session_->world().application().setQualityLevel(level); }

 private:
  std::filesystem::path dataDir_;
  host::ScriptRegistry registry_;
  std::unique_ptr<engine::Session> session_;
  std::unique_ptr<engine::TrueTypeText> font_;
  engine::PixelBuffer world_{1, 1};
};

void BM_LevelFrameLoopAlone(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.frame();
}
BENCHMARK(BM_LevelFrameLoopAlone)->Unit(benchmark::kMicrosecond);

// Arguments: the quality level (0 Low to 3 Ultra), the picture's width and height.
void frameAndDrawing(benchmark::State& state, int32_t threads) {
  Level level;
  level.setQuality(static_cast<int32_t>(state.range(0)));
  engine::PixelBuffer picture(static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)));
  for (auto _ : state) {
    level.frame();
    level.draw(picture, threads);
  }
}
void BM_LevelFrameAndDrawing(benchmark::State& state) { frameAndDrawing(state, 0); }
BENCHMARK(BM_LevelFrameAndDrawing)
    ->ArgNames({"quality", "w", "h"})
    ->ArgsProduct({{0, 1, 2, 3}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 2, 3}, {1080}, {1920}})
    ->Unit(benchmark::kMicrosecond);
void BM_LevelFrameAndDrawingOneThread(benchmark::State& state) { frameAndDrawing(state, 1); }
BENCHMARK(BM_LevelFrameAndDrawingOneThread)
    ->ArgNames({"quality", "w", "h"})
    ->ArgsProduct({{0, 1, 2, 3}, {1080}, {1920}})
    ->Unit(benchmark::kMicrosecond);

// The floor: setting every byte of a picture of that size once, into memory kept between iterations.
void BM_PictureMemset(benchmark::State& state) {
  std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0) * state.range(1) * 4), 1);
  int value = 0;
  for (auto _ : state) {
    std::memset(bytes.data(), ++value & 0xff, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PictureMemset)->ArgNames({"w", "h"})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
