#pragma once
// Checking a field's JSON value against the field's type.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/project/diagnostics.h"
#include "engine/project/field_kinds.h"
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

// Bounds of the engine's own fields: what no body, shape, effect, timer or
// motor can be; for a vector, each of its numbers.
enum class Bound { AboveZero, AtLeastZero, NotZero };
struct FieldBound {
  std::string_view cls, field;
  Bound bound;
};
const FieldBound* fieldBound(std::string_view cls, std::string_view field);

// Reports every way `value` does not suit `field` of `cls`; `where` places
// the field ("A/B component 0 (Door).speed").
void checkField(const host::ClassDescription& cls, const host::FieldDescription& field, const Json& value,
                const std::string& where, CheckContext& context, const Reporter& report);

// Checks JSON values against field types. The checks of single kinds are the
// rows of the field kinds table; `label` names the value in messages ("field
// `speed` of Door") and `where` places it.
class ValueCheck {
 public:
  ValueCheck(CheckContext& context, const Reporter& report) : context_(context), report_(report) {}

  // Checks `v` as a value of `kind` (the type's kind, or its element's).
  void check(const host::FieldType& type, host::FieldKind kind, const Json& v, const std::string& label,
             const std::string& where);

  using Check = void(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where);
  Check boolean, integer, number, text, vec2, vec3, vec4, enumeration, object, component, templateName, asset, binding,
      event, inputBinding, array;

 private:
  void expect(const Json& v, const std::string& label, const std::string& where, const std::string& expected,
              const std::string& after = "");
  template <int N, class V>
  void vector(const host::FieldType& type, host::FieldKind kind, const Json& v, const std::string& label,
              const std::string& where);
  void reference(const host::FieldType& type, bool component, const Json& v, const std::string& label,
                 const std::string& where);
  std::string classSuggestion(const std::string& name) const;
  std::string acceptedClasses(const host::FieldType& type);

  CheckContext& context_;
  const Reporter& report_;
};

}  // namespace engine::files
