// Steps that give the frame its input: keys and the primary pointer.
#include <algorithm>

#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

// Turns scenario steps for keys and the primary pointer into frame input and pointer events. A
// table row at the end ties a step's key to a reader, which checks the JSON, and to the functions
// that apply it. The input functions get the frame index within the step and fill the frame's key
// bits or the pointer and axis state kept in the run; the deliver functions send pointer events to
// the world. Those functions index the JSON without checking it, so they depend on the reader
// having accepted the step.
void readKeys(const char* key, const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {key, "frames"});
  r.keys(s[key], where + "." + key);
}

// Sets the pressed bits in the step's first frame and never touches the held bits. With `frames`
// at 3, frames 1 and 2 get nothing from this step.
void pressKeys(const json& s, int32_t index, FrameInput& in, ScenarioRun&) {
  if (index == 0)
    for (host::Key k : stepKeys(s["press"])) in.pressed.set(static_cast<size_t>(k));
}

void holdKeys(const json& s, int32_t index, FrameInput& in, ScenarioRun&) {
  for (host::Key k : stepKeys(s["hold"])) {
    // A held key also counts as pressed in the first frame. Over three frames the key is pressed
    // and held at index 0, then just held at 1 and 2.
    if (index == 0) in.pressed.set(static_cast<size_t>(k));
    in.held.set(static_cast<size_t>(k));
  }
}

host::Vec2 pointAt(const json& s) { return {s["at"][0].get<float>(), s["at"][1].get<float>()}; }

void readPointer(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"pointer", "at", "frames"});
  const json& p = s["pointer"];
  // A value that is not a string compares unequal to all three words, so it needs no type check of
  // its own.
  if (p != "down" && p != "drag" && p != "up")
    r.problem(where + ".pointer", fmt::format("expects \"down\", \"drag\" or \"up\", found {}", p.dump()));
  // The null default lets a missing `at` fail the same test as a malformed one; indexing a const
  // object with an absent key is not allowed.
  const json at = s.value("at", json());
  if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
    r.problem(where + ".at", "expects [x, y] in screen pixels");
}

// The primary button counts as held from the `down` frame up to, not including, the `up` frame.
void pointerInput(const json& s, int32_t index, FrameInput&, ScenarioRun& run) {
  // Later frames can return at once because the position and button live in the run, not in the
  // frame's input.
  if (index != 0) return;
  run.pointer = pointAt(s);
  // `drag` sets the button as held too, even when no `down` step came before it.
  run.pointerHeld = s["pointer"] != "up";
}

std::string deliverPointer(const json& s, ScenarioRun& run) {
  const host::Vec2 at = pointAt(s);
  if (s["pointer"] == "down") run.world.pointer().down(at);
  else if (s["pointer"] == "drag") run.world.pointer().drag(at);
  else run.world.pointer().up(at);
  return {};
}

bool isPointerEvent(const json& e) {
  // The size test has to come before the indexing, since the elements are read without a bounds
  // check.
  return e.is_array() && e.size() == 3 && (e[0] == "down" || e[0] == "drag" || e[0] == "up") && e[1].is_number() &&
         e[2].is_number();
}

// A frame's whole input, as a recording writes it when no simpler step says it.
void readInput(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"input", "frames"});
  const json& in = s["input"];
  const std::string at = where + ".input";
  // Stops here because the checks below look up members of an object.
  if (!in.is_object()) return r.problem(at, "expects {\"down\", \"held\", \"buttons\", \"pointer\", \"at\", \"pointerHeld\", \"axes\"}");
  r.allowOnly(in, at, {"down", "held", "buttons", "pointer", "at", "pointerHeld", "axes"});
  // The type is tested first, as get_ref throws on a value that is not a string.
  const auto isButton = [](const json& b) { return b.is_string() && !b.get_ref<const std::string&>().empty(); };
  if (in.contains("buttons") && (!in["buttons"].is_array() || !std::all_of(in["buttons"].begin(), in["buttons"].end(), isButton)))
    r.problem(at + ".buttons", "expects a list of game-controller button names, such as [\"A\"]");
  for (const char* keys : {"down", "held"})
    if (in.contains(keys)) r.keys(in[keys], at + "." + keys);
  if (in.contains("pointer") && (!in["pointer"].is_array() || !std::all_of(in["pointer"].begin(), in["pointer"].end(), isPointerEvent)))
    r.problem(at + ".pointer", "expects a list of [\"down\" | \"drag\" | \"up\", X, Y]");
  if (in.contains("at") && !(in["at"].is_array() && in["at"].size() == 2 && in["at"][0].is_number() && in["at"][1].is_number()))
    r.problem(at + ".at", "expects [x, y] in screen pixels");
  if (in.contains("pointerHeld") && !in["pointerHeld"].is_boolean()) r.problem(at + ".pointerHeld", "expects true or false");
  if (in.contains("axes")) readAxisValues(in["axes"], at + ".axes", r);
}

// Keys in `down` and controller `buttons` go down in the first frame; keys
// in `held` are held in every frame. The pointer's position and button, and the axes, hold from
// the first frame until a later step changes them.
void inputInput(const json& s, int32_t index, FrameInput& in, ScenarioRun& run) {
  const json& i = s["input"];
  if (index == 0) {
    if (i.contains("down"))
      for (host::Key k : stepKeys(i["down"])) in.pressed.set(static_cast<size_t>(k));
    // Replaces the frame's whole button list, whereas the key bits above are added to those
    // already set.
    if (i.contains("buttons")) in.joystickPressed = i["buttons"].get<std::vector<std::string>>();
    if (i.contains("at")) run.pointer = {i["at"][0].get<float>(), i["at"][1].get<float>()};
    if (i.contains("pointerHeld")) run.pointerHeld = i["pointerHeld"].get<bool>();
    if (i.contains("axes")) {
      // The given axes replace the full set: an empty `axes` object clears them all, while leaving
      // `axes` out keeps the earlier values.
      run.axes.clear();
      for (auto& [name, v] : i["axes"].items()) run.axes[name] = v.get<float>();
    }
  }
  // Unlike a `hold` step, this sets no pressed bit. A key that goes down in the first frame and
  // stays down must be in both `down` and `held`.
  if (i.contains("held"))
    for (host::Key k : stepKeys(i["held"])) in.held.set(static_cast<size_t>(k));
}

// The pointer events of the step's first frame, in order.
std::string deliverInput(const json& s, ScenarioRun& run) {
  const json& i = s["input"];
  if (!i.contains("pointer")) return {};
  // Sending events does not change run.pointer or run.pointerHeld; those follow `at` and
  // `pointerHeld` alone.
  for (const json& e : i["pointer"]) {
    const host::Vec2 at{e[1].get<float>(), e[2].get<float>()};
    if (e[0] == "down") run.world.pointer().down(at);
    else if (e[0] == "drag") run.world.pointer().drag(at);
    else run.world.pointer().up(at);
  }
  return {};
}

// The lambdas for `press` and `hold` bind the key name that readKeys needs, since a row's reader
// has no parameter for it.
const StepKind kInputSteps[] = {
    {.key = "input", .read = readInput, .input = inputInput, .deliver = deliverInput},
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
