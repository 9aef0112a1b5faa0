// A played session written as a scenario replays exactly: same log, same
// store, and a build that behaves differently fails at the first frame
// that differs, naming it.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/session.h"
#include "scenario/recorder.h"
#include "scenario/scenario.h"
#include "support/temp_dir.h"
#include "support/test_scripts.h"

namespace enginetest {
namespace {

using ::testing::HasSubstr;

// Walks right while D is held, by `speed` units a second; Z stores a count.
class Walker : public Recorder {
 public:
  float speed = 2;
  void onFrame() override {
    if (input().keyHeld(host::Key::D)) transform().setPosition(transform().position() + host::Vec3(speed * time().frameDelta(), 0, 0));
    if (input().keyPressed(host::Key::Z)) prefs().setInt("presses", prefs().getInt("presses") + 1);
    if (input().axis("Horizontal") != 0) say("axis " + std::to_string(input().axis("Horizontal")));
    if (host::InputBinding{"E", "A", ""}.buttonDown(input())) say("push");
  }
};

// The same walker in a build whose walk is one unit longer from the
// second frame D is held.
class LongerWalker : public Walker {
 public:
  int held = 0;
  void onFrame() override {
    Walker::onFrame();
    if (input().keyHeld(host::Key::D) && ++held == 2) transform().setPosition(transform().position() + host::Vec3(1, 0, 0));
  }
};

template <class W>
void registerAll(host::ScriptRegistry& r) {
  registerTestScripts(r);
  r.add<W>("Walker").field("label", &W::label).field("speed", &W::speed);
}

struct Recording : ::testing::Test {
  Recording() {
    std::ofstream(dir.path() / "project.json") << R"({"name": "walk", "scenes": ["walk.json", "next.json"], "screen": [320, 200]})";
    std::ofstream(dir.path() / "walk.json") << R"({"name": "Walk", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Player", "components": [{"type": "Walker", "label": "p"}]},
      {"name": "Controls", "components": [{"type": "Controls", "label": "c"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Probe", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [100, 50], "sizeDelta": [60, 40]},
          {"type": "PointerProbe", "label": "probe"}]}]}]})";
    std::ofstream(dir.path() / "next.json") << R"({"name": "Next", "objects": []})";
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data" / "player.save") << "saved bytes";
  }

  // Plays the frames in a session on the data directory, recording them.
  std::string record(const std::vector<std::tuple<double, engine::FrameInput, engine::PointerEvents>>& frames) {
    host::ScriptRegistry registry;
    registerAll<Walker>(registry);
    auto opened = engine::Session::open({dir.path() / "project.json", dir.path() / "data", &registry,
                                         [&](const engine::LogLine& l) { played.push_back(l.formatted()); }, {}, {}});
    auto& session = *std::get<std::unique_ptr<engine::Session>>(opened);
    session.prefs().setInt("presses", 5);
    engine::ScenarioRecorder recorder(dir.path() / "rec" / "walk.json", dir.path() / "project.json", "Walk", false);
    std::filesystem::create_directories(dir.path() / "rec");
    EXPECT_EQ(recorder.takeStartingState(session, [](const auto& file, auto bytes) {
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return std::string();
    }), "");
    engine::World& world = session.world();
    world.start(0);
    for (const auto& [dt, input, pointer] : frames) {
      world.frame(dt, input, [&, &pointer = pointer] {
        for (const auto& [phase, at] : pointer) {
          if (phase == engine::PointerPhase::Down) world.pointer().down(at);
          else if (phase == engine::PointerPhase::Drag) world.pointer().drag(at);
          else world.pointer().up(at);
        }
      });
      recorder.frame(dt, input, pointer, world);
    }
    std::string text = recorder.text(session);
    world.shutdown();
    std::ofstream(recorder.file()) << text;
    return text;
  }

  template <class W>
  engine::ScenarioOutcome replay() {
    host::ScriptRegistry registry;
    registerAll<W>(registry);
    auto parsed = engine::parseScenario(dir.path() / "rec" / "walk.json", {});
    if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
      ADD_FAILURE() << (*problems)[0].formatted();
      return {};
    }
    engine::PlayOptions options;
    options.registry = &registry;
    options.echo = [&](const engine::LogLine& l) { replayed.push_back(l.formatted()); };
    return engine::playScenario(std::get<engine::Scenario>(parsed), options);
  }

  static engine::FrameInput keys(std::initializer_list<host::Key> down, std::initializer_list<host::Key> held) {
    engine::FrameInput in;
    for (host::Key k : down) in.pressed.set(static_cast<size_t>(k));
    for (host::Key k : held) in.held.set(static_cast<size_t>(k));
    return in;
  }

  // A session of every kind of input: keys pressed, held and overlapping,
  // a pointer pressed, dragged and released (twice in one frame), axes,
  // and frame times that vary.
  std::vector<std::tuple<double, engine::FrameInput, engine::PointerEvents>> session() {
    using K = host::Key;
    std::vector<std::tuple<double, engine::FrameInput, engine::PointerEvents>> f;
    f.emplace_back(1.0 / 60, engine::FrameInput{}, engine::PointerEvents{});
    f.emplace_back(1.0 / 60, keys({K::Z}, {K::Z}), engine::PointerEvents{});
    const double walkTimes[] = {0.017, 0.018, 0.019, 0.02};
    for (int i = 0; i < 4; ++i) f.emplace_back(walkTimes[i], keys(i == 0 ? std::initializer_list<K>{K::D} : std::initializer_list<K>{}, {K::D}), engine::PointerEvents{});
    f.emplace_back(1.0 / 60, keys({K::Z}, {K::D, K::Z}), engine::PointerEvents{});  // Z while D stays held
    engine::FrameInput pressed;
    pressed.pointerHeld = true;
    pressed.pointer = {110, 60};
    f.emplace_back(1.0 / 60, pressed, engine::PointerEvents{{engine::PointerPhase::Down, {110, 60}}});
    pressed.pointer = {120, 70};
    f.emplace_back(1.0 / 60, pressed, engine::PointerEvents{{engine::PointerPhase::Drag, {120, 70}}});
    engine::FrameInput released;
    released.pointer = {120, 70};
    f.emplace_back(1.0 / 60, released,
                   engine::PointerEvents{{engine::PointerPhase::Up, {120, 70}}, {engine::PointerPhase::Down, {115, 65}},
                                         {engine::PointerPhase::Up, {120, 70}}});
    engine::FrameInput button = released;
    button.joystickPressed = {"A"};
    f.emplace_back(1.0 / 60, button, engine::PointerEvents{});
    engine::FrameInput stick = released;
    stick.axes["Horizontal"] = 0.5f;
    for (int i = 0; i < 3; ++i) f.emplace_back(1.0 / 30, stick, engine::PointerEvents{});
    f.emplace_back(1.0 / 30, released, engine::PointerEvents{});
    return f;
  }

  testsupport::TempDir dir;
  std::vector<std::string> played, replayed;
};

TEST_F(Recording, ReplaysTheSessionWithTheSameLogStoreAndPositions) {
  const std::string text = record(session());
  const engine::ScenarioOutcome outcome = replay<Walker>();
  EXPECT_TRUE(outcome.passed) << ::testing::PrintToString(outcome.failures);
  EXPECT_EQ(replayed, played);
  EXPECT_THAT(played, ::testing::Contains(HasSubstr("probe.up")).Times(2));
  EXPECT_THAT(played, ::testing::Contains(HasSubstr("p.push")).Times(1));  // the controller's south button
  EXPECT_THAT(text, HasSubstr(R"({"input":{"buttons":["A"]})"));
  // Frames with nothing new fold into the step before; the starting store and save go with it.
  EXPECT_THAT(text, HasSubstr(R"("prefs": {"presses":5})"));
  EXPECT_THAT(text, HasSubstr(R"({"hold":"D","frames":4,"dt":[0.017,0.018,0.019,0.02])"));
  EXPECT_THAT(text, HasSubstr(R"({"axes":{"Horizontal":0.5},"frames":3,"dt":0.03333333333333333)"));
  EXPECT_THAT(text, HasSubstr(R"("files": {"player.save":"walk.json.files/player.save"})"));
  EXPECT_THAT(text, HasSubstr(R"("pref":{"presses":7})"));
}

TEST_F(Recording, ABuildThatMovesThePlayerFurtherFailsAtTheFirstFrameThatDiffers) {
  record(session());
  const engine::ScenarioOutcome outcome = replay<LongerWalker>();
  ASSERT_FALSE(outcome.passed);
  ASSERT_EQ(outcome.failures.size(), 1u);
  // D goes down in frame 3 (steps[2]); its second held frame is frame 4.
  EXPECT_THAT(outcome.failures[0], ::testing::StartsWith("frame 4: steps[2].digests[1]: expected the recorded positions "));
}

TEST_F(Recording, ARecordingCutShortIsRefusedWithItsPlace) {
  const std::string text = record(session());
  std::ofstream(dir.path() / "rec" / "walk.json") << text.substr(0, text.size() / 2);
  auto parsed = engine::parseScenario(dir.path() / "rec" / "walk.json", {});
  auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed);
  ASSERT_NE(problems, nullptr);
  EXPECT_THAT((*problems)[0].formatted(), HasSubstr("walk.json"));
  EXPECT_THAT((*problems)[0].formatted(), HasSubstr("line"));
}

}  // namespace
}  // namespace enginetest
