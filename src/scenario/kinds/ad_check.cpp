// The `ads` check of scenarios: what the network was asked and what it shows.
#include <fmt/format.h>

#include "engine/project/diagnostics.h"
#include "scenario/kinds/ad_scenario.h"

namespace engine {

namespace {

using nlohmann::json;

json requestJson(const AdLoadRecord& r) {
  return {{"format", adFormatName(r.format)}, {"unit", r.unit}, {"keywords", r.keywords}};
}
json showJson(const AdShowRecord& s) { return {{"format", adFormatName(s.format)}, {"unit", s.unit}}; }

// Each expected element names some of the members of the found one.
bool matchesList(const json& expected, const json& found) {
  // The lengths must agree, so elements pair up in order. An expected {} matches whatever stands
  // at its place, and [] holds only when nothing was recorded.
  if (expected.size() != found.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    for (auto& [key, value] : expected[i].items())
      if (!found[i].contains(key) || found[i][key] != value) return false;
  return true;
}

// Accepts an array of objects whose members all come from `members`; an empty array or an empty
// object passes. matchesList relies on this when it walks each expected element as an object.
bool isPartialList(const json& v, std::initializer_list<const char*> members) {
  if (!v.is_array()) return false;
  for (const json& e : v) {
    if (!e.is_object()) return false;
    for (auto& [key, value] : e.items()) {
      bool known = false;
      for (const char* m : members) known = known || key == m;
      if (!known) return false;
      if (key == "keywords") {
        if (!value.is_array()) return false;
        for (const json& k : value)
          if (!k.is_string()) return false;
      } else if (key == "format") {
        // A misspelt format is refused here, at validation, and does not surface later as a
        // mismatch that could never hold.
        if (!value.is_string() || !adFormatFromName(value.get<std::string>())) return false;
      } else if (!value.is_string()) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Gathers a problem for each offending member and does not stop at the first. Only a value that is
// not an object returns early, as it has no members to walk. An empty object gives no problems and
// so expects nothing.
std::vector<Diagnostic> validateAdCheck(const json& expected, const std::string& file, const std::string& where) {
  std::vector<Diagnostic> out;
  const files::Reporter report{file, &out, {}};
  const auto problem = [&](const std::string& place, std::string what) { report.add(where + place, std::move(what)); };
  if (!expected.is_object()) {
    problem("", "expects an object of advertising checks");
    return out;
  }
  for (auto& [key, v] : expected.items()) {
    const std::string at = "." + key;
    if (key == "requests") {
      if (!isPartialList(v, {"format", "unit", "keywords"}))
        problem(at, "expects a list of {\"format\": FORMAT, \"unit\": UNIT, \"keywords\": [TEXT, ...]}, any members left out");
    } else if (key == "shows") {
      if (!isPartialList(v, {"format", "unit"}))
        problem(at, "expects a list of {\"format\": FORMAT, \"unit\": UNIT}, any members left out");
    } else if (key == "mainThreadOption" || key == "bannerShowing" || key == "initialized") {
      if (!v.is_boolean()) problem(at, "expects true or false");
    } else if (key == "initializeCalls") {
      // The type test comes first because get would throw on a text. A value written 2.0 is a
      // float to this test and is refused.
      if (!v.is_number_integer() || v.get<int64_t>() < 0) problem(at, "expects a whole number of at least 0");
    } else if (key == "fullScreen") {
      // Null is a real expectation here: no full-screen ad is open.
      if (!v.is_null() && v != "interstitial" && v != "rewarded") problem(at, "expects \"interstitial\", \"rewarded\" or null");
    } else if (key == "live") {
      // Once ok turns false the && chain skips the remaining tests, so count is read as a number
      // only after its type is known. An empty object passes.
      bool ok = v.is_object();
      if (ok)
        for (auto& [format, count] : v.items())
          ok = ok && adFormatFromName(format) && count.is_number_integer() && count.get<int64_t>() >= 0;
      if (!ok) problem(at, "expects {\"banner\": N, \"interstitial\": N, \"rewarded\": N}, any left out");
    } else {
      problem("", fmt::format("unknown advertising check `{}`", key));
    }
  }
  return out;
}

std::vector<std::string> checkAds(const SimulatedAdNetwork& network, const json& expected) {
  std::vector<std::string> failures;
  // Validates again with blank places, since only the emptiness of the result matters. The typed
  // reads and the format dereference below test nothing themselves and depend on this.
  if (!validateAdCheck(expected, "", "").empty()) return {"the ads check is not well formed"};
  const auto flag = [&](const std::string& name, const json& want, bool found) {
    if (want.get<bool>() != found) failures.push_back(fmt::format("{}: expected {}, found {}", name, want.get<bool>(), found));
  };
  // The chain needs no final else, because validation has already refused other keys.
  for (auto& [key, want] : expected.items()) {
    if (key == "requests" || key == "shows") {
      json found = json::array();
      if (key == "requests")
        for (const auto& r : network.requests()) found.push_back(requestJson(r));
      else
        for (const auto& s : network.shows()) found.push_back(showJson(s));
      // Both sizes go into the text because a difference in length alone fails the check, even
      // when the shared elements agree.
      if (!matchesList(want, found))
        failures.push_back(fmt::format("{}: expected {} {}, found {} {}", key, want.size(), want.dump(), found.size(), found.dump()));
    } else if (key == "mainThreadOption") {
      flag(key, want, network.mainThreadEvents());
    } else if (key == "bannerShowing") {
      flag(key, want, network.bannerShowing());
    } else if (key == "initialized") {
      flag(key, want, network.initialized());
    } else if (key == "initializeCalls") {
      if (want.get<int64_t>() != network.initializeCalls())
        failures.push_back(fmt::format("initializeCalls: expected {}, found {}", want.get<int64_t>(), network.initializeCalls()));
    } else if (key == "fullScreen") {
      const auto open = network.fullScreenOpen();
      // No open ad becomes JSON null, so one comparison serves the null, "interstitial" and
      // "rewarded" expectations.
      const json found = open ? json(std::string(adFormatName(*open))) : json();
      if (found != want) failures.push_back(fmt::format("fullScreen: expected {}, found {}", want.dump(), found.dump()));
    } else if (key == "live") {
      // Only the formats named are compared. With {"banner": 1}, live interstitials go unchecked
      // whatever their count.
      for (auto& [format, count] : want.items()) {
        const int32_t found = network.liveCount(*adFormatFromName(format));
        if (found != count.get<int64_t>())
          failures.push_back(fmt::format("live.{}: expected {}, found {}", format, count.get<int64_t>(), found));
      }
    }
  }
  return failures;
}

}  // namespace engine
