#include <cstdint>

#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"

namespace engine {

using nlohmann::json;

json scenarioSchema() {
  const json text = {{"type", "string"}};
  const json path = {{"type", "string"}, {"description", "relative to the scenario file"}};
  json checks = json::object();
  for (std::string_view name : checkKindNames()) checks[std::string(name)] = json::object();
  json steps = json::array({{{"type", "object"},
                             {"properties", {{"expect", {{"type", "object"}, {"properties", checks}, {"additionalProperties", false}}}}},
                             {"required", {"expect"}},
                             {"additionalProperties", false}}});
  // A step is named by the first key of the table it has; any step may carry
  // `frames`, `untilSceneChanges`, and a recording's `dt` and `digests`.
  const json seconds = {{"type", "number"}, {"exclusiveMinimum", 0}, {"maximum", 10}};
  const json stepMembers = {
      {"frames", {{"type", "integer"}, {"minimum", 1}, {"maximum", 100'000'000}}},
      {"dt", {{"anyOf", {seconds, {{"type", "array"}, {"items", seconds}}}}}},
      {"digests", {{"type", "array"}, {"items", {{"type", "string"}, {"pattern", "^[0-9a-f]{8}$"}}}}},
      {"untilSceneChanges", {{"type", "boolean"}}}};
  for (std::string_view key : stepKindKeys())
    steps.push_back({{"type", "object"},
                     {"required", {std::string(key)}},
                     {"not", {{"required", {"expect"}}}},
                     {"properties", stepMembers}});
  const json pref = {{"anyOf",
                      {{{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}},
                       {{"type", "number"}},
                       text,
                       {{"type", "object"},
                        {"properties", {{"float", {{"type", "number"}}}}},
                        {"required", {"float"}},
                        {"additionalProperties", false}}}}};
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"title", "Eight Worlds scenario file"},
          {"type", "object"},
          {"properties",
           {{"$schema", text},
            {"name", text},
            {"description", json::object()},
            {"project", path},
            {"scene", {{"anyOf", {text, {{"type", "integer"}, {"minimum", 0}, {"maximum", INT32_MAX}}}}}},
            {"dt", seconds},
            {"personClosesAds", {{"type", "boolean"}}},
            {"dataDir", path},
            {"prefs", {{"type", "object"}, {"additionalProperties", pref}}},
            {"files", {{"type", "object"}, {"additionalProperties", path}}},
            {"steps", {{"type", "array"}, {"items", {{"type", "object"}, {"minProperties", 1}, {"anyOf", steps}}}}}}},
          {"required", {"steps"}},
          {"additionalProperties", false}};
}

}  // namespace engine
