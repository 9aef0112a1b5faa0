#pragma once
// Everything the advertising configuration file holds: the application's
// account (what scripts see) and how the simulated network answers each unit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/ads.h"

namespace engine {

// How loads and shows of one unit turn out unless a scenario step forces otherwise.
struct UnitBehaviour {
  bool fill = true;
  std::string error = "No fill.";            // the load error when it does not fill
  int32_t loadFrames = 1;                    // frames from the request to its completion
  std::optional<std::string> response;       // response information of a filled load
  std::optional<host::AdValue> paid;         // raised with each impression when set
  host::Reward reward{"reward", 1.0};        // what a shown rewarded ad grants
};

struct AdSettings {
  host::AdConfiguration app;
  // By unit id; every unit the application names answers, the rest fail.
  std::map<std::string, UnitBehaviour> units;
};

// Whether `unitId` is one of the units the application names.
bool isConfiguredUnit(const host::AdConfiguration& app, const std::string& unitId);

}  // namespace engine
