// Scenario steps and checks of the character kit: input axes held over
// frames, and the events components raised.
#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"

namespace engine {

namespace {

using nlohmann::json;

void readAxes(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"axes", "frames"});
  readAxisValues(s["axes"], where + ".axes", r);
}

// From the step's first frame the axes hold these values (others read 0)
// until the next `axes` step.
void axesInput(const json& s, int32_t index, FrameInput&, ScenarioRun& run) {
  if (index != 0) return;
  run.axes.clear();
  for (auto& [name, v] : s["axes"].items()) run.axes[name] = v.get<float>();
}

bool isEventList(const json& v) {
  if (!v.is_array()) return false;
  for (const json& e : v) {
    const bool named = e.is_string() && !e.get<std::string>().empty();
    const bool withValue = e.is_array() && e.size() == 2 && e[0].is_string() && e[1].is_number();
    if (!named && !withValue) return false;
  }
  return true;
}

void readEvents(const json& v, const std::string& at, ScenarioReader& r) {
  r.mapOf(v, at, isEventList, "a list of event names or [NAME, VALUE]");
}

// Exactly the events raised by the object's components since the previous `expect`, in order.
void checkEvents(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("events", path);
    if (!o) continue;
    json found = json::array();
    for (const EventRecord& e : run.world.events().records())
      if (e.frame > run.previousExpectFrame() && e.object.get() == o)
        found.push_back(e.argument ? json::array({e.event, *e.argument}) : json(e.event));
    if (!sameWithinTolerance(want, found))
      run.fail(fmt::format("events: expected \"{}\" to raise {}, found {}", path, want.dump(), found.dump()));
  }
}

const StepKind kCharacterSteps[] = {
    {.key = "axes", .read = readAxes, .input = axesInput},
};

const CheckKind kCharacterChecks[] = {
    {"events", readEvents, checkEvents},
};

}  // namespace

std::span<const StepKind> characterSteps() { return kCharacterSteps; }
std::span<const CheckKind> characterChecks() { return kCharacterChecks; }

}  // namespace engine
