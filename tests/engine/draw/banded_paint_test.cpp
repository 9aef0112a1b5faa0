// A picture drawn in bands on several threads has the same bytes as drawn
// whole on one, for scenes of the bundled game at every quality level, text
// included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/registry_setup.h"
#include "engine/core/session.h"
#include "engine/draw/band_pool.h"
#include "engine/draw/painter.h"
#include "engine/draw/scene_drawing.h"

namespace {

struct Picture {
  std::vector<uint8_t> bytes;
  int32_t width, height;
};

struct Case {
  const char* scene;
  int frames;  // played before the picture: particles, rings and poses under way
};

class BandedPaint : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    app::registerAll(registry_);
    auto opened = engine::Session::open({std::filesystem::path(EW_SOURCE_DIR) / "game" / "project.json", dataDir_, &registry_, {}, {}, {}});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<engine::Session>>(opened));
    session_ = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
    std::string error;
    font_ = engine::TrueTypeText::open(engine::defaultFontFile(), error);
    ASSERT_TRUE(font_) << error;
    world().start(*world().scene().sceneIndexOf(GetParam().scene));
    for (int i = 0; i < GetParam().frames; ++i) world().frame(1.0 / 60.0, engine::FrameInput{});
  }
  void TearDown() override {
    if (session_) session_->world().shutdown();
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  engine::World& world() { return session_->world(); }

  // The picture of the world as it is now; `world` is reused like the play command does.
  Picture paint(host::Vec2 size, int32_t threads) {
    const auto list = engine::drawScene(world(), {size, false, &session_->ads(), nullptr});
    engine::PixelBuffer picture(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y));
    engine::paint(list, picture, font_.get(), &world_, threads);
    const size_t n = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) * 4;
    return {{picture.bytes(), picture.bytes() + n}, picture.width(), picture.height()};
  }

 private:
  std::filesystem::path dataDir_ = std::filesystem::temp_directory_path() / ("ew-banded-paint-" + std::to_string(::getpid()));
  host::ScriptRegistry registry_;
  std::unique_ptr<engine::Session> session_;
  std::unique_ptr<engine::TrueTypeText> font_;
  engine::PixelBuffer world_{1, 1};
};

TEST_P(BandedPaint, TheSameBytesOnOneThreadAndOnMany) {
  // An odd height leaves a short last band and, at Low, a world of an odd size.
  const host::Vec2 sizes[] = {{360, 640}, {321, 179}};
  const int32_t many[] = {2, 3, engine::everyCore()};
  for (int32_t level = 0; level <= 3; ++level) {
    world().application().setQualityLevel(level);
    for (host::Vec2 size : sizes) {
      SCOPED_TRACE(testing::Message() << "quality " << level << ", " << size.x << " x " << size.y);
      const Picture one = paint(size, 1);
      for (int32_t threads : many) EXPECT_TRUE(paint(size, threads).bytes == one.bytes) << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BandedPaint,
                         testing::Values(Case{"W1-L1", 10}, Case{"Timers", 30}, Case{"Creatures", 20}, Case{"MainMenu", 3},
                                         Case{"LevelSelect1", 3}),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.scene;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
