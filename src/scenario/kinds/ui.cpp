// Scenario steps and checks of the user interface and audio: clicks,
// sliders and scroll bars moved by the user, labels, rectangles, one-shot
// clips and mixer parameters.
#include <cmath>

#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"
#include "host/audio.h"
#include "host/ui.h"

namespace engine {

namespace {

using nlohmann::json;

// Finding the object and clicking it fail with different texts, so the report tells a wrong path
// from a button that could not take the click. The empty string means the click took effect.
std::string deliverClick(const json& s, ScenarioRun& run) {
  const std::string path = s["click"];
  EngineObject* o = run.world.scene().findPath(path);
  if (!o) return fmt::format("expected an object \"{}\" to click, found none", path);
  if (!run.world.pointer().click(*o)) return fmt::format("expected an enabled, interactable button on \"{}\", found none", path);
  return {};
}

template <const char* key>
void readWidgetStep(const json& s, const std::string& where, ScenarioReader& r) {
  // None of the three tests stops the others, so a step with several mistakes gets them all
  // reported in one reading.
  r.allowOnly(s, where, {key, "value", "frames"});
  r.text(s, key, where);
  if (!s.contains("value") || !s["value"].is_number()) r.problem(where + ".value", "expects a number");
}

// The user moves a slider or scroll bar to the step's value.
template <class Widget, const char* key>
std::string moveWidget(const json& s, ScenarioRun& run) {
  const std::string path = s[key];
  EngineObject* o = run.world.scene().findPath(path);
  // A missing object gives an empty reference, so a wrong path and an object without the widget
  // end in the same message below.
  auto widget = o ? o->component<Widget>() : host::Ref<Widget>();
  if (!widget) return fmt::format("expected a {} on \"{}\", found none", std::is_same_v<Widget, host::Slider> ? "slider" : "scroll bar", path);
  widget->setValue(s["value"].get<float>());
  return {};
}

// These are named arrays because a string literal cannot be a template argument. Each one serves
// as the step's key, the JSON member read for the path and the name of the check, so the three
// stay equal.
constexpr char kSlider[] = "slider";
constexpr char kScrollbar[] = "scrollbar";

const StepKind kUiSteps[] = {
    {.key = "click",
     .read = [](const json& s, const std::string& w, ScenarioReader& r) {
       r.allowOnly(s, w, {"click", "frames"});
       r.text(s, "click", w);
     },
     .deliver = deliverClick},
    {.key = kSlider, .read = readWidgetStep<kSlider>, .deliver = moveWidget<host::Slider, kSlider>},
    {.key = kScrollbar, .read = readWidgetStep<kScrollbar>, .deliver = moveWidget<host::Scrollbar, kScrollbar>},
};

// A check that reads one value off a component of each named object.
template <class C, const char* name, const char* type, json (*read)(C&)>
void checkComponent(const json& v, ScenarioRun& run) {
  // Each path is handled by itself: a missing object or component fails that entry and the loop
  // goes on. The component type, the names and the reader are template arguments, which makes each
  // instance a plain function that fits the pointer in CheckKind.
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object(name, path);
    if (!o) continue;
    auto c = o->component<C>();
    if (!c) run.fail(fmt::format("{}: expected a {} on \"{}\", found none", name, type, path));
    else run.compare(name, path, want, read(*c));
  }
}

json textOf(host::Text& t) { return t.text; }
json valueOf(host::Slider& s) { return s.value; }
json valueOfBar(host::Scrollbar& s) { return s.value; }
// Built as a two-element array to match the [x, y] form the check's reader accepts.
json anchoredPositionOf(host::RectTransform& t) { return json::array({t.anchoredPosition.x, t.anchoredPosition.y}); }

// Each one-shot clip is reported once: by the first `played` check after it.
json playedSinceLastCheck(host::AudioSource& source, ScenarioRun& run) {
  // A reference into the run's own record, so the assignment below is remembered for the next
  // check. It starts at 0 for a source not read before. With clips a and b played, the first check
  // finds [a, b]; after c plays, the next finds [c], and one more finds [].
  size_t& seen = run.seen(&source);
  // The minimum keeps the start within the list if it has become shorter than the count already
  // read; the result is then empty.
  const auto from = source.played.begin() + static_cast<std::ptrdiff_t>(std::min(seen, source.played.size()));
  json found = std::vector<std::string>(from, source.played.end());
  // The count moves on before the caller compares anything, so a check that fails uses up its
  // clips just as one that passes.
  seen = source.played.size();
  return found;
}

void checkMixer(const json& v, ScenarioRun& run) {
  for (auto& [name, want] : v.items()) {
    // The name is split at the first slash, so "Main/Music/Volume" means parameter "Music/Volume"
    // of mixer "Main". The check's reader insists on a slash; without one, both parts would be the
    // whole name.
    const auto slash = name.find('/');
    const std::string asset = name.substr(0, slash), parameter = name.substr(slash + 1);
    EngineMixer* mixer = run.world.assets().mixer(asset);
    // getFloat writes its result here. The order of the tests below matters: the parameter is
    // asked for only once the mixer is found, and the value is compared only once it has been
    // read.
    float found = 0;
    if (!mixer) run.fail(fmt::format("mixer: expected a mixer \"{}\", found none", asset));
    else if (!mixer->getFloat(parameter, found)) run.fail(fmt::format("mixer: expected \"{}\" to expose \"{}\", it does not", asset, parameter));
    else if (std::abs(found - want.get<double>()) > kScenarioTolerance)
      run.fail(fmt::format("mixer: expected \"{}\" = {}, found {}", name, want.dump(), found));
  }
}

constexpr char kText[] = "text";
constexpr char kTextType[] = "Text";
constexpr char kSliderType[] = "Slider";
constexpr char kScrollbarType[] = "Scrollbar";
constexpr char kRectType[] = "RectTransform";
constexpr char kAnchoredPosition[] = "anchoredPosition";
constexpr char kPlayed[] = "played";

// In each entry the first function tests the value's shape while the scenario is read, and the
// second makes the check while it plays. The second converts values without testing them again, so
// a change to the accepted shape needs both changed.
const CheckKind kUiChecks[] = {
    {kText, [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, [](const json& x) { return x.is_string(); }, "a text"); },
     checkComponent<host::Text, kText, kTextType, textOf>},
    {kSlider, [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, [](const json& x) { return x.is_number(); }, "a number"); },
     checkComponent<host::Slider, kSlider, kSliderType, valueOf>},
    {kScrollbar, [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, [](const json& x) { return x.is_number(); }, "a number"); },
     checkComponent<host::Scrollbar, kScrollbar, kScrollbarType, valueOfBar>},
    {kAnchoredPosition,
     [](const json& v, const std::string& at, ScenarioReader& r) {
       // The size is tested before the elements because indexing a constant array past its end is
       // undefined.
       r.mapOf(v, at, [](const json& x) { return x.is_array() && x.size() == 2 && x[0].is_number() && x[1].is_number(); }, "[x, y]");
     },
     checkComponent<host::RectTransform, kAnchoredPosition, kRectType, anchoredPositionOf>},
    {kPlayed,
     [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at,
               [](const json& x) {
                 if (!x.is_array()) return false;
                 for (auto& c : x)
                   if (!c.is_string()) return false;
                 // An empty list is accepted: it states that no clip has played since the last
                 // check.
                 return true;
               },
               "a list of clip names");
     },
     [](const json& v, ScenarioRun& run) {
       for (auto& [path, want] : v.items()) {
         EngineObject* o = run.object(kPlayed, path);
         if (!o) continue;
         auto source = o->component<host::AudioSource>();
         if (!source) run.fail(fmt::format("played: expected an AudioSource on \"{}\", found none", path));
         else run.compare(kPlayed, path, want, playedSinceLastCheck(*source, run));
       }
     }},
    {"mixer",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       if (!v.is_object()) return r.problem(at, "expects an object {\"ASSET/PARAMETER\": NUMBER}");
       // Every bad entry is reported under its own place, such as steps[3].expect.mixer["Main"]
       // for a name with no slash.
       for (auto& [p, x] : v.items())
         if (!x.is_number() || p.find('/') == std::string::npos) r.problem(at + "[\"" + p + "\"]", "expects \"ASSET/PARAMETER\": NUMBER");
     },
     checkMixer},
};

}  // namespace

// The spans point at arrays with static storage, so they stay valid for as long as the program
// runs.
std::span<const StepKind> uiSteps() { return kUiSteps; }
std::span<const CheckKind> uiChecks() { return kUiChecks; }

}  // namespace engine
