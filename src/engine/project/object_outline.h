#pragma once
// The names and component types of a file's objects, read before the full
// check so that references anywhere in the file can be resolved in order.
#include <optional>
#include <unordered_map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/project/diagnostics.h"

namespace engine::files {

// Deeper children are left out (the object check refuses them).
inline constexpr size_t kMaxOutlineDepth = 128;

struct ObjectOutline {
  std::optional<std::string> name;         // absent when the file gives none
  std::vector<std::string> componentTypes;  // the `type` of each component
  std::vector<ObjectOutline> children;
};

// Tolerates any shape: what is malformed is left out (the full check reports it).
ObjectOutline outlineOf(const Json& object);
std::vector<ObjectOutline> outlineOfAll(const Json& objects);

struct PathLookup {
  const ObjectOutline* target = nullptr;
  bool duplicateSibling = false;
  std::string problem;  // why there is no target
};

// Sibling lists by name (first match and number of matches), built as paths
// go through them, so that many references into a large file stay cheap.
class OutlineIndex {
 public:
  std::pair<const ObjectOutline*, int> find(const std::vector<ObjectOutline>& level, std::string_view name);

 private:
  std::unordered_map<const std::vector<ObjectOutline>*,
                     std::unordered_map<std::string_view, std::pair<const ObjectOutline*, int>>>
      levels_;
};

// Follows "A/B/C" from `roots` by name. A name shared by several siblings on
// the way makes the path ambiguous. `fromTemplateRoot` only changes wording.
PathLookup lookUpPath(const std::vector<ObjectOutline>& roots, std::string_view path, bool fromTemplateRoot,
                      OutlineIndex& index);

}  // namespace engine::files
