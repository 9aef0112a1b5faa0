// Sliders and scroll bars under the pointer: a press puts the handle's
// centre under the point, a drag moves it, the value stays in its range and
// the bound command runs once for each real change; slider ranges that
// cannot move are reported before the run.
#include <fstream>

#include "engine/core/session.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/widget_checks.h"
#include "support/temp_dir.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Widgets = WorldFixture;

// A slider 300 x 20 at (100, 100): its handle is 20 wide, so the handle's
// centre travels from x 110 (minValue) to 390 (maxValue).
void startSlider(Widgets& f, nlohmann::json fields) {
  fields["onValueChanged"] = probeCommand("Value");
  f.start({f.scene("S", {f.object("Probe", {f.component("PointerProbe", {{"label", "p"}})}),
                         canvas(f, {element(f, "Slider", {100, 100}, {300, 20}, {f.component("Slider", fields)})})})});
  f.frames(1);
  f.lines();
}

TEST_F(Widgets, APressOnASlidersTrackJumpsTheHandleThereAndADragMovesIt) {
  struct Case {
    const char* name;
    float minValue, maxValue;
    std::vector<float> xs;  // the press, then drags
    std::vector<std::string> lines;
    float value;  // after the release
  };
  const Case cases[] = {
      {"the press jumps, the drag follows", 0, 1, {320, 180}, {"info: p.value 75", "info: p.value 25"}, 0.25f},
      {"the ends of the travel are the ends of the range", 0, 1, {110, 390}, {"info: p.value 0", "info: p.value 100"}, 1},
      {"clamped past both ends", 0, 1, {395, 2000, -500}, {"info: p.value 100", "info: p.value 0"}, 0},
      {"no change, no event", 0, 1, {250, 250}, {}, 0.5f},
      {"clamped again: no second event", 0, 1, {400, 600, 390}, {"info: p.value 100"}, 1},
      {"a range of its own", -1, 3, {180, 390}, {"info: p.value 0", "info: p.value 300"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startSlider(*this, {{"minValue", c.minValue}, {"maxValue", c.maxValue}, {"value", (c.minValue + c.maxValue) / 2}});
    world->pointer().down({c.xs[0], 110});
    for (size_t i = 1; i < c.xs.size(); ++i) world->pointer().drag({c.xs[i], i % 2 ? 500.0f : -40.0f});  // off the slider too
    world->pointer().up({0, 0});
    EXPECT_THAT(lines(), ::testing::ElementsAreArray(c.lines));
    EXPECT_FLOAT_EQ(script<host::Slider>("Canvas/Slider").value, c.value);
  }
}

TEST_F(Widgets, ASliderWithAnEmptyOrReversedRangeStaysUnderThePointer) {
  for (auto [low, high] : {std::pair{1.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
    startSlider(*this, {{"minValue", low}, {"maxValue", high}, {"value", 0.5}});
    world->pointer().down({110, 110});
    world->pointer().drag({390, 110});
    world->pointer().up({390, 110});
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_FLOAT_EQ(script<host::Slider>("Canvas/Slider").value, 0.5f);
  }
}

TEST_F(Widgets, AScrollBarDragsAlongItsLongerSide) {
  // Across: 500 x 20 at (0, 0), a 100-pixel handle whose centre travels from
  // x 50 to 450. Upright: 20 x 250 at (600, 0), a 50-pixel handle from y 25 to 225.
  start({scene("S", {object("Probe", {component("PointerProbe", {{"label", "p"}})}),
                     canvas(*this, {element(*this, "Across", {0, 0}, {500, 20},
                                            {component("Scrollbar", {{"onValueChanged", probeCommand("Value")}})}),
                                    element(*this, "Upright", {600, 0}, {20, 250},
                                            {component("Scrollbar", {{"onValueChanged", probeCommand("Value")}})})})})});
  frames(1);
  lines();
  world->pointer().down({150, 10});
  world->pointer().drag({350, 300});
  world->pointer().drag({900, 10});
  world->pointer().up({900, 10});
  world->pointer().down({610, 225});
  world->pointer().drag({0, 75});
  world->pointer().up({0, 75});
  EXPECT_THAT(lines(), ElementsAre("info: p.value 25", "info: p.value 75", "info: p.value 100", "info: p.value 100",
                                   "info: p.value 25"));
  EXPECT_FLOAT_EQ(script<host::Scrollbar>("Canvas/Across").value, 1);
  EXPECT_FLOAT_EQ(script<host::Scrollbar>("Canvas/Upright").value, 0.25f);
}

TEST_F(Widgets, SliderRangesThatCannotMoveAreReportedByObjectAndField) {
  struct Case {
    const char* name;
    nlohmann::json fields;
    std::vector<std::string> problems;
  };
  const std::string where = "menu.json: Canvas/Panel/Volume component 1 (Slider).maxValue: ";
  const Case cases[] = {
      {"the default range", nlohmann::json::object(), {}},
      {"a range of its own", {{"minValue", -80}, {"maxValue", 0}}, {}},
      {"empty", {{"minValue", 0.5}, {"maxValue", 0.5}},
       {where + "the slider's range is empty: maxValue 0.5 is not above minValue 0.5; the pointer does not move its handle"}},
      {"empty through the default maximum", {{"minValue", 1}},
       {where + "the slider's range is empty: maxValue 1 is not above minValue 1; the pointer does not move its handle"}},
      {"reversed", {{"minValue", 1}, {"maxValue", -1}},
       {where + "the slider's range is reversed: maxValue -1 is not above minValue 1; the pointer does not move its handle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneDesc menu = scene("Menu", {canvas(*this, {object("Panel", {}, {element(*this, "Volume", {0, 0}, {300, 20},
                                                                                        {component("Slider", c.fields)})})})});
    menu.file = "menu.json";
    std::vector<std::string> problems;
    for (const auto& d : engine::checkSliderRanges(menu)) problems.push_back(d.formatted());
    EXPECT_THAT(problems, ::testing::ElementsAreArray(c.problems));
  }
}

TEST(WidgetChecks, ABadSliderRangeIsOneErrorLineBeforeTheRunAndTheGameRuns) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / "project.json") << R"({"name": "sliders", "scenes": ["menu.json"]})";
  std::ofstream(dir.path() / "menu.json") << R"({"name": "Menu", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider", "minValue": 2, "maxValue": 1}]}]}]})";
  host::ScriptRegistry registry;
  registerTestScripts(registry);
  auto opened = engine::Session::open({dir.path() / "project.json", dir.path() / "data", &registry, {}, {}, {}});
  auto* session = std::get_if<std::unique_ptr<engine::Session>>(&opened);
  ASSERT_NE(session, nullptr);
  engine::World& world = (*session)->world();
  world.start(0);
  for (int i = 0; i < 3; ++i) world.frame(0.02, {});
  std::vector<std::string> lines;
  for (const auto& line : (*session)->log().lines()) lines.push_back(line.formatted());
  EXPECT_THAT(lines, ElementsAre(::testing::AllOf(
                         ::testing::StartsWith("error: "),
                         ::testing::EndsWith("menu.json: Canvas/Volume component 1 (Slider).maxValue: the slider's range is "
                                             "reversed: maxValue 1 is not above minValue 2; the pointer does not move its handle"))));
  EXPECT_EQ(world.clock().frameCount(), 3);
  world.shutdown();
}

}  // namespace
}  // namespace enginetest
