// The user interface: rectangles, pointer routing, buttons, sliders, mixers
// and the score-sum kit.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Ui = WorldFixture;

engine::ObjectDesc element(Ui& f, std::string name, host::Vec2 at, host::Vec2 size,
                           std::vector<engine::ComponentDesc> more = {}, std::vector<engine::ObjectDesc> children = {}) {
  more.insert(more.begin(), f.component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                                                          {"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {size.x, size.y}}}));
  return f.object(std::move(name), std::move(more), std::move(children));
}

engine::ObjectDesc canvas(Ui& f, std::vector<engine::ObjectDesc> children) {
  return f.object("Canvas", {f.component("Canvas")}, std::move(children));
}

TEST_F(Ui, RectanglesFollowAnchorsPivotAndParent) {
  auto knob = object("Knob", {component("RectTransform", {{"sizeDelta", {20, 20}}})});
  start({scene("S", {canvas(*this, {element(*this, "Panel", {100, 50}, {200, 100}, {}, {knob})})})});
  auto rect = at("Canvas/Panel/Knob").component<host::RectTransform>();
  const auto r = rect->screenRect();
  // Panel: lower-left anchored at (100, 50), 200 x 100; the knob sits at the
  // panel's centre with a centred pivot.
  EXPECT_EQ(r.min, host::Vec2(190, 90));
  EXPECT_EQ(r.size, host::Vec2(20, 20));
  EXPECT_EQ(rect->worldPosition(), host::Vec3(200, 100, 0));
  rect->setWorldPosition({210, 120, 0});
  EXPECT_EQ(rect->anchoredPosition, host::Vec2(10, 20));
  auto local = at("Canvas/Panel").component<host::RectTransform>()->screenToLocal({150, 75}, nullptr);
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, host::Vec2(50, 25));
  at("Canvas/Panel").setLocalScale({0, 1, 1});
  EXPECT_FALSE(at("Canvas/Panel").component<host::RectTransform>()->screenToLocal({150, 75}, nullptr));
}

TEST_F(Ui, APressGoesToTheTopmostElementAndItKeepsTheDragAndRelease) {
  start({scene("S", {canvas(*this, {element(*this, "Back", {0, 0}, {400, 400}, {component("PointerProbe", {{"label", "back"}})}),
                                    element(*this, "Front", {100, 100}, {100, 100}, {component("PointerProbe", {{"label", "front"}})}),
                                    element(*this, "Plain", {0, 0}, {400, 400})})})});
  frames(1);
  lines();
  world->pointerDown({150, 150});
  world->pointerDrag({300, 300});
  world->pointerUp({390, 390});
  world->pointerDown({50, 50});
  world->pointerUp({50, 50});
  world->pointerDown({500, 500});  // over nothing
  world->pointerDrag({150, 150});
  world->pointerUp({150, 150});
  EXPECT_THAT(lines(), ElementsAre("info: front.down 150,150", "info: front.drag 300,300", "info: front.up 390,390",
                                   "info: back.down 50,50", "info: back.up 50,50"));
}

TEST_F(Ui, AButtonClicksWhenReleasedOverItselfAndRunsItsBinding) {
  nlohmann::json onClick = {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", "Clicked"}};
  start({scene("S", {object("Probe", {component("PointerProbe", {{"label", "p"}})}),
                     canvas(*this, {element(*this, "Button", {0, 0}, {100, 50}, {component("Button", {{"onClick", onClick}})})})})});
  lines();
  world->pointerDown({10, 10});
  world->pointerUp({200, 200});  // dragged off: no click
  world->pointerDown({10, 10});
  world->pointerUp({20, 20});
  EXPECT_TRUE(world->click(at("Canvas/Button")));
  at("Canvas/Button").component<host::Button>()->interactable = false;
  EXPECT_FALSE(world->click(at("Canvas/Button")));
  EXPECT_THAT(lines(), ElementsAre("info: p.clicked", "info: p.clicked"));
}

TEST_F(Ui, ASliderRunsItsBindingOnlyWhenItsValueChanges) {
  nlohmann::json bound = {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", "Value"}};
  start({scene("S", {object("Probe", {component("PointerProbe", {{"label", "p"}})}),
                     object("Slider", {component("Slider", {{"value", 0.5}, {"onValueChanged", bound}})})})});
  lines();
  auto slider = at("Slider").component<host::Slider>();
  slider->setValue(0.5f);
  slider->setValue(0.25f);
  slider->setValue(0.25f);
  slider->setValue(7.0f);  // clamped to the range
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
  EXPECT_THAT(lines(), ElementsAre("info: p.value 25", "info: p.value 100"));
}

TEST_F(Ui, MixersExposeOnlyTheirOwnParameters) {
  assets = {{"mixers", {{"Main", {{"parameters", {{"Music", 0.5}}}}}}}};
  start({scene("S", {})});
  auto* mixer = world->assets().mixer("Main");
  ASSERT_NE(mixer, nullptr);
  mixer->setFloat("Music", 0.25f);
  mixer->setFloat("Voices", 1.0f);
  float v = 0;
  EXPECT_TRUE(mixer->getFloat("Music", v));
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(mixer->getFloat("Voices", v));
  EXPECT_FALSE(world->assets().find("mixers", "Other"));
}

// Hears what sources play, as the play window's speaker would.
class Speaker final : public host::AudioOutput {
 public:
  void play(const host::AudioClip& clip, float gain) override { heard.emplace_back(clip.name(), gain); }
  std::vector<std::pair<std::string, float>> heard;
};

TEST_F(Ui, ASourcePlaysAtItsVolumeTimesItsMixersLevel) {
  struct Case {
    const char* name;
    nlohmann::json source;  // fields of the AudioSource
    float gain;
  };
  const Case cases[] = {
      {"volume alone", {{"volume", 0.5}}, 0.5f},
      {"with the mixer's level", {{"volume", 0.5}, {"mixer", "Main"}, {"mixerParameter", "SFX"}}, 0.4f},
      {"a parameter the mixer does not expose", {{"volume", 0.5}, {"mixer", "Main"}, {"mixerParameter", "Voices"}}, 0.5f},
      {"a mixer without a parameter", {{"volume", 0.5}, {"mixer", "Main"}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets = {{"mixers", {{"Main", {{"parameters", {{"SFX", 0.8}}}}}}}, {"clips", {"beep", {{"name", "coin"}, {"file", "coin.wav"}}}}};
    start({scene("S", {object("P", {component("AudioSource", c.source), component("PointerProbe", {{"clip", "coin"}})})})});
    Speaker speaker;
    world->host().audio = &speaker;
    auto* probe = world->scene().findPath("P");
    ASSERT_NE(probe, nullptr);
    auto& r = *probe->records()[1];
    world->runCommand(*r.component, *r.cls->command("Beep"), nullptr);
    ASSERT_EQ(speaker.heard.size(), 1u);
    EXPECT_EQ(speaker.heard[0].first, "coin");
    EXPECT_FLOAT_EQ(speaker.heard[0].second, c.gain);
    world->host().audio = nullptr;
  }
}

TEST_F(Ui, TheScoreSumKitWrapsAndKeepsNoNegativeWhenAsked) {
  start({scene("S", {})});
  auto& kit = world->scoreSum();
  kit.add(INT32_MAX);
  kit.add(1);
  EXPECT_EQ(kit.score(), INT32_MIN) << "32-bit wrap-around";
  kit.reset();
  kit.add(-5);
  EXPECT_EQ(kit.score(), -5) << "without a manager nothing forbids negatives";
}

}  // namespace
}  // namespace enginetest
