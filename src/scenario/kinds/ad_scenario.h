#pragma once
// Scenario steps and the `ads` check for the simulated network. The
// scenario runner calls these; docs/ads.md describes the shapes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ad_network/simulated_ad_network.h"
#include "engine/project/scene_desc.h"

namespace engine {

// Problems with an ad step ({"ad": ...}); `where` is the step's place
// ("steps[3]"). The runner's own `frames` member is left to the runner.
std::vector<Diagnostic> validateAdStep(const nlohmann::json& step, const std::string& file, const std::string& where);

// Applies a step that validated cleanly. Forcings take effect at once;
// events are delivered by the next deliverPending(). Returns what kept the
// step from taking effect ("expected a live banner ..., found none"), or empty.
std::string applyAdStep(SimulatedAdNetwork& network, const nlohmann::json& step);

// Problems with the value of an `ads` check; `where` is its place
// ("steps[4].expect.ads").
std::vector<Diagnostic> validateAdCheck(const nlohmann::json& expected, const std::string& file, const std::string& where);

// One "MEMBER: expected ..., found ..." text per member that does not hold.
std::vector<std::string> checkAds(const SimulatedAdNetwork& network, const nlohmann::json& expected);

}  // namespace engine
