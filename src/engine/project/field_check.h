#pragma once
// Checking a field's JSON value against the field's type.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/project/diagnostics.h"
#include "engine/project/json_document.h"
#include "engine/project/object_outline.h"
#include "host/registry.h"

namespace engine::files {

// What the checks of one file need to know.
struct CheckContext {
  CheckContext(const host::ScriptRegistry& registry, const std::set<std::string>& templateNames,
               std::vector<ObjectOutline> roots, bool fromTemplateRoot, JsonDocument* document)
      : registry(registry),
        templateNames(templateNames),
        roots(std::move(roots)),
        fromTemplateRoot(fromTemplateRoot),
        document(document) {}

  const host::ScriptRegistry& registry;
  const std::set<std::string>& templateNames;  // names a Template field may use
  std::vector<ObjectOutline> roots;            // where reference paths start
  bool fromTemplateRoot;
  JsonDocument* document;  // for repeated members; may be null
  const AssetDescs* assets = nullptr;      // the project's assets, for Asset fields
  OutlineIndex pathIndex;                  // over `roots`

  std::vector<std::string> takeDuplicates(const Json& object) const {
    return document ? document->takeDuplicates(object) : std::vector<std::string>{};
  }
  // Whether a component of class `cls` fits a field of `type`.
  bool fits(const host::FieldType& type, const host::ClassDescription& cls);

 private:
  std::map<std::pair<const host::FieldType*, const host::ClassDescription*>, bool> fits_;
};

// Reports every way `value` does not suit `field` of `cls`; `where` places
// the field ("A/B component 0 (Door).speed").
void checkField(const host::ClassDescription& cls, const host::FieldDescription& field, const Json& value,
                const std::string& where, CheckContext& context, const Reporter& report);

// The JSON a field of this type takes, in words ("an array of 3 numbers").
std::string expectedForm(const host::FieldType& type, host::FieldKind kind);

}  // namespace engine::files
