// Pictures of the bundled game's scenes: the timer rings, the particles of
// an explosion, the creature's poses and the quality levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/registry_setup.h"
#include "effects/creature/animate.h"
#include "engine/core/session.h"
#include "engine/draw/painter.h"
#include "engine/draw/scene_drawing.h"
#include "host/circular_timer.h"

namespace {

// Runs the real project file in a session and judges it by what it would draw. Each test calls
// open() first, since world() dereferences the session, then advances time with frames() under
// empty input and inspects the result. list() builds the drawing anew from the world as it stands,
// and picture() paints such a list into a pixel buffer, so two calls compare two moments.
// TearDown() shuts the world down while the session still owns it, and removes the data directory
// last.
class GameScene : public testing::Test {
 protected:
  void open(const std::string& scene) {
    app::registerAll(registry_);
    auto opened = engine::Session::open({std::filesystem::path(EW_SOURCE_DIR) / "game" / "project.json", dataDir_, &registry_, {}, {}, {}});
    // A failed ASSERT leaves only open(), not the test that called it; here it keeps std::get from
    // throwing on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<engine::Session>>(opened));
    session_ = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
    world().start(*world().scene().sceneIndexOf(scene));
  }
  void TearDown() override {
    // The session is still null when opening failed, so the shutdown is guarded.
    if (session_) world().shutdown();
    session_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  engine::World& world() { return session_->world(); }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world().frame(dt, engine::FrameInput{});
  }
  engine::DrawList list() { return engine::drawScene(world(), {{320, 180}, false, nullptr, nullptr}); }
  // A small picture without text: what differs is the world and the shapes of the overlay.
  engine::PixelBuffer picture() {
    engine::PixelBuffer p(320, 180);
    engine::paint(list(), p, nullptr);
    return p;
  }
  static bool same(const engine::PixelBuffer& a, const engine::PixelBuffer& b) {
    // Four bytes per pixel. The length comes from `a` alone, so both buffers must have the same
    // size, as those of picture() do.
    return std::equal(a.bytes(), a.bytes() + a.width() * a.height() * 4, b.bytes());
  }

 private:
  // The process id keeps test processes that run side by side out of each other's directory.
  std::filesystem::path dataDir_ = std::filesystem::temp_directory_path() / ("ew-scene-pictures-" + std::to_string(::getpid()));
  // The session is given a pointer to the registry, so the registry is declared first and
  // destroyed after it.
  host::ScriptRegistry registry_;
  std::unique_ptr<engine::Session> session_;
};

// Keeps the overlay's order, by which the tests tell one ring from another.
std::vector<float> ringFractions(const engine::DrawList& list) {
  std::vector<float> out;
  for (const auto& item : list.overlay)
    if (auto* ring = std::get_if<engine::RingDraw>(&item)) out.push_back(ring->fraction);
  return out;
}

TEST_F(GameScene, TimerRingsEmptyWithTheirTimeAndStandStillAtTimeScaleZero) {
  open("Timers");
  frames(2);
  EXPECT_EQ(ringFractions(list()), (std::vector<float>{1, 1, 1}));  // paused at the start
  // A timer counts only once its `paused` field is cleared.
  for (const char* t : {"Canvas/Timer1", "Canvas/Timer2", "Canvas/Timer3"}) world().scene().find(t)->component<host::CircularTimer>()->paused = false;
  frames(15, 0.1);  // 1.5 seconds of the 3, 5 and 8
  const std::vector<float> running = ringFractions(list());
  ASSERT_EQ(running.size(), 3u);
  const float durations[] = {3, 5, 8};
  // After 1.5 seconds the rings should stand near 0.5, 0.7 and 0.81; the tolerance allows for a
  // frame or so of difference.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(running[i], 1 - 1.5f / durations[i], 0.07f) << i;
  world().clock().setTimeScale(0);
  frames(30, 0.1);
  // Compared exactly: at time scale 0 the 30 frames may not move a ring at all.
  EXPECT_EQ(ringFractions(list()), running);
  world().clock().setTimeScale(1);
  // 1.5 seconds and 2 more make 3.5, past the first timer's 3.
  frames(20, 0.1);  // the first has finished: an empty ring
  EXPECT_EQ(ringFractions(list())[0], 0);
}

TEST_F(GameScene, AnExplosionsParticlesAppearFadeAndGo) {
  open("W1-L1");
  // Gives the number of billboards and the strongest alpha among them, both from one list so that
  // they belong to the same moment. With no billboards the alpha is 0.
  const auto sparks = [&] {
    float alpha = 0;
    const engine::DrawList l = list();
    for (const auto& b : l.billboards) alpha = std::max(alpha, b.colour.a);
    return std::pair{l.billboards.size(), alpha};
  };
  frames(6);
  const auto [early, earlyAlpha] = sparks();
  EXPECT_GT(early, 3u);
  EXPECT_GT(earlyAlpha, 0.8f);
  frames(36);  // 0.7 seconds: emission has ended, the last particles are fading
  const auto [late, lateAlpha] = sparks();
  EXPECT_GT(late, 0u);
  EXPECT_LT(lateAlpha, earlyAlpha);
  // 102 frames in all, 1.7 seconds after the start.
  frames(60);
  EXPECT_EQ(sparks().first, 0u);
}

TEST_F(GameScene, TheSixCreaturePosesGiveSixPictures) {
  open("Creatures");
  frames(2);
  using Command = void (effects::Animate::*)();
  // Member function pointers let one loop give the commands to the same component.
  const Command poses[] = {&effects::Animate::AggressiveButtonClicked, &effects::Animate::SitButtonClicked,
                           &effects::Animate::LayButtonClicked,        &effects::Animate::ConsumeButtonClicked,
                           &effects::Animate::WalkButtonClicked,       &effects::Animate::StandButtonClicked};
  auto& animate = *world().scene().find("Wolf")->component<effects::Animate>();
  std::vector<engine::PixelBuffer> pictures;
  for (Command pose : poses) {
    (animate.*pose)();
    frames(3);
    pictures.push_back(picture());
  }
  // Compares each pair once, 15 for the six poses, so a pose that looks like an earlier one is
  // named by its two indices.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_FALSE(same(pictures[i], pictures[j])) << i << " " << j;
}

TEST_F(GameScene, EveryQualityLevelGivesADifferentPicture) {
  open("W1-L1");
  frames(3);
  std::vector<engine::PixelBuffer> pictures;
  // No frame runs between the levels, so the world stands still and only the quality level can
  // change the picture.
  for (int32_t level = 0; level < 4; ++level) {
    world().application().setQualityLevel(level);
    pictures.push_back(picture());
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_FALSE(same(pictures[i], pictures[j])) << i << " " << j;
}

}  // namespace
