#pragma once
// Parsing JSON text while noting members written twice (a plain parse keeps
// the last silently, which hides mistakes in hand-written files).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::adfiles {

struct StrictJson {
  std::optional<nlohmann::json> value;        // none when the text is not JSON
  std::string syntaxError;                    // why, when it is not
  std::vector<std::string> duplicatePlaces;   // "units[\"a/1\"].fill" for each repeat
};

StrictJson parseStrictJson(std::string_view text);

// `name` as a member step of a place: ".name", or "[\"name\"]" when it is not a plain word.
std::string memberPlace(std::string_view name);

}  // namespace engine::adfiles
