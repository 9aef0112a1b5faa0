// Steps that give the frame its input: keys and the primary pointer.
#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

void readKeys(const char* key, const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {key, "frames"});
  r.keys(s[key], where + "." + key);
}

void pressKeys(const json& s, int32_t index, FrameInput& in, ScenarioRun&) {
  if (index == 0)
    for (host::Key k : stepKeys(s["press"])) in.pressed.set(static_cast<size_t>(k));
}

void holdKeys(const json& s, int32_t index, FrameInput& in, ScenarioRun&) {
  for (host::Key k : stepKeys(s["hold"])) {
    if (index == 0) in.pressed.set(static_cast<size_t>(k));
    in.held.set(static_cast<size_t>(k));
  }
}

host::Vec2 pointAt(const json& s) { return {s["at"][0].get<float>(), s["at"][1].get<float>()}; }

void readPointer(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"pointer", "at", "frames"});
  const json& p = s["pointer"];
  if (p != "down" && p != "drag" && p != "up")
    r.problem(where + ".pointer", fmt::format("expects \"down\", \"drag\" or \"up\", found {}", p.dump()));
  const json at = s.value("at", json());
  if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
    r.problem(where + ".at", "expects [x, y] in screen pixels");
}

// The primary button counts as held from the `down` frame up to, not including, the `up` frame.
void pointerInput(const json& s, int32_t index, FrameInput&, ScenarioRun& run) {
  if (index != 0) return;
  run.pointer = pointAt(s);
  run.pointerHeld = s["pointer"] != "up";
}

std::string deliverPointer(const json& s, ScenarioRun& run) {
  const host::Vec2 at = pointAt(s);
  if (s["pointer"] == "down") run.world.pointer().down(at);
  else if (s["pointer"] == "drag") run.world.pointer().drag(at);
  else run.world.pointer().up(at);
  return {};
}

const StepKind kInputSteps[] = {
    {.key = "press", .read = [](const json& s, const std::string& w, ScenarioReader& r) { readKeys("press", s, w, r); },
     .input = pressKeys},
    {.key = "hold", .read = [](const json& s, const std::string& w, ScenarioReader& r) { readKeys("hold", s, w, r); },
     .input = holdKeys},
    {.key = "pointer", .read = readPointer, .input = pointerInput, .deliver = deliverPointer},
    // Last: any other step may carry `frames` too.
    {.key = "frames", .read = [](const json& s, const std::string& w, ScenarioReader& r) { r.allowOnly(s, w, {"frames"}); }},
};

}  // namespace

std::span<const StepKind> inputSteps() { return kInputSteps; }

}  // namespace engine
