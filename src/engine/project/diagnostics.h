#pragma once
// Collecting problems for one file, and the wording shared by all checks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/project/scene_desc.h"

namespace engine::files {

using Json = nlohmann::ordered_json;  // keeps members in file order

// Adds problems for one file. `scope` goes before every `where`, e.g. to
// name the inline template a problem belongs to.
struct Reporter {
  std::string file;
  std::vector<Diagnostic>* out = nullptr;
  std::string scope;

  void add(std::string_view where, std::string what) const;
};

// A short account of a JSON value for messages: `string "fast"`, `number 3`,
// `an array of 2 elements`.
std::string describeJson(const Json& value);

// The candidate closest to a misspelled name, if one is close enough.
std::optional<std::string> closestName(std::string_view name, const std::vector<std::string>& candidates);
// " (did you mean `X`?)" or nothing.
std::string suggestion(std::string_view name, const std::vector<std::string>& candidates);

// "`a`, `b`, `c`".
std::string quotedList(const std::vector<std::string>& names);

}  // namespace engine::files
