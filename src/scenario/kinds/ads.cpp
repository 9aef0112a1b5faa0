// The simulated ad network's step and check, as the scenario tables list them.
#include "scenario/kinds/ad_scenario.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/session.h"

namespace engine {

namespace {

using nlohmann::json;

void addProblems(ScenarioReader& r, const std::vector<Diagnostic>& found) {
  r.problems().insert(r.problems().end(), found.begin(), found.end());
}

// Forcings must reach the loads of the step's own frame, so the step applies
// before the frame; its events land in that frame's delivery.
const StepKind kAdSteps[] = {
    {.key = "ad",
     .read = [](const json& s, const std::string& where, ScenarioReader& r) { addProblems(r, validateAdStep(s, r.file(), where)); },
     .beforeFrame = [](const json& s, ScenarioRun& run) { return applyAdStep(run.session.ads(), s); }},
};

const CheckKind kAdChecks[] = {
    {"ads", [](const json& v, const std::string& at, ScenarioReader& r) { addProblems(r, validateAdCheck(v, r.file(), at)); },
     [](const json& v, ScenarioRun& run) {
       for (auto& f : checkAds(run.session.ads(), v)) run.fail("ads." + f);
     }},
};

}  // namespace

std::span<const StepKind> adSteps() { return kAdSteps; }
std::span<const CheckKind> adChecks() { return kAdChecks; }

}  // namespace engine
