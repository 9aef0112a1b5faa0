// The scenario check on circular timer widgets.
#include <cmath>

#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"
#include "host/circular_timer.h"

namespace engine {

namespace {

using nlohmann::json;

// Accepts an object whose members are all known and of the right type; one unknown or mistyped
// member rejects the whole value. An empty object passes and then only asks that the timer exists.
// checkTimers relies on this shape when it converts members without testing them.
bool isTimerState(const json& x) {
  if (!x.is_object()) return false;
  for (auto& [member, value] : x.items()) {
    if (member == "paused" && value.is_boolean()) continue;
    if (member == "afterImage" && value.is_number()) continue;
    if (member == "elapsed" && (value.is_number() || (value.is_object() && value.size() == 2 && value.contains("value") &&
                                                      value["value"].is_number() && value.contains("within") &&
                                                      value["within"].is_number())))
      continue;
    return false;
  }
  return true;
}

void checkTimers(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("timer", path);
    // run.object has already recorded the failure, so the loop just moves on to the next path.
    if (!o) continue;
    auto t = o->component<host::CircularTimer>();
    if (!t) {
      run.fail(fmt::format("timer: expected a CircularTimer on \"{}\", found none", path));
      continue;
    }
    // A member left out of the expectation is not checked, and each one that differs is reported
    // by itself, so one timer can fail several times.
    if (want.contains("paused") && want["paused"].get<bool>() != t->paused)
      run.fail(fmt::format("timer: expected \"{}\" {}, found it {}", path, want["paused"].get<bool>() ? "paused" : "running",
                           t->paused ? "paused" : "running"));
    if (want.contains("afterImage")) run.compare("timer", path + " afterImage", want["afterImage"], t->afterImage);
    if (want.contains("elapsed")) {
      const json& e = want["elapsed"];
      if (e.is_number()) {
        run.compare("timer", path + " elapsed", e, t->elapsed);
      } else if (std::abs(t->elapsed - e["value"].get<double>()) > e["within"].get<double>() + kScenarioTolerance) {
        run.fail(fmt::format("timer: expected \"{}\" elapsed {} within {}, found {}", path, e["value"].dump(), e["within"].dump(),
                             t->elapsed));
      }
    }
  }
}

const CheckKind kTimerChecks[] = {
    {"timer", [](const json& v, const std::string& at, ScenarioReader& r) {
       r.mapOf(v, at, isTimerState, R"({"paused": BOOL, "elapsed": S or {"value": S, "within": D}, "afterImage": S})");
     },
     checkTimers},
};

}  // namespace

std::span<const CheckKind> timerChecks() { return kTimerChecks; }

}  // namespace engine
