/*
 * Builds three JSON Schemas, for project, scene and template files, from the classes in the script
 * registry, so that editors can check and describe what is written. Small helpers make the common
 * shapes; `objectDefs` turns each class into a definition under `$defs`, reached by `$ref`.
 * Building a class's fields notes which bindings they refer to, so binding definitions are made
 * after the classes. `fileSchemas` builds the definitions once and copies them into each schema,
 * so each stands alone. The shapes mirror the readers' checks and have to change along with them.
 */
#include "engine/project/schemas.h"

#include <cmath>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "engine/project/field_check.h"
#include "engine/project/field_kinds.h"
#include "engine/project/scene_desc.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";

// The JSON library makes an object from nested braces when every element is a two-item list
// starting with a string, and an array otherwise, hence the doubled braces here.
json ofType(const char* type) { return {{"type", type}}; }
json nonEmptyText() { return {{"type", "string"}, {"minLength", 1}}; }
json defRef(const std::string& def) { return {{"$ref", "#/$defs/" + def}}; }
json arrayOf(json items) { return {{"type", "array"}, {"items", std::move(items)}}; }
json intRange(int32_t lo, int32_t hi) { return {{"type", "integer"}, {"minimum", lo}, {"maximum", hi}}; }
json pairOf(const json& item) { return {{"type", "array"}, {"items", item}, {"minItems", 2}, {"maxItems", 2}}; }

// Refuses members not listed in `properties`, so whatever a file may hold must be declared in the
// same call: a property named just in an `allOf` branch doesn't count. `required` is left out when
// empty.
json closedObject(json properties, json required = json::array()) {
  json out = {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
  if (!required.empty()) out["required"] = std::move(required);
  return out;
}

// Numbers written as floats, shortest: 0.1f as 0.1, not 0.10000000149011612.
void shortenFloats(json& v) {
  // Infinity and NaN are left alone, as their text isn't JSON and `parse` would throw.
  if (v.is_number_float() && std::isfinite(v.get<double>()))
    v = json::parse(fmt::format("{}", static_cast<float>(v.get<double>())));
  else if (v.is_array() || v.is_object())
    for (auto& e : v) shortenFloats(e);
}

using BindingArgument = std::optional<host::FieldKind>;

// Used for both the reference and the definition, so the two can't drift apart. A command without
// an argument gives `binding.none`.
std::string bindingDefName(BindingArgument argument) {
  return "binding." + (argument ? fieldKind(*argument).name(host::FieldType{}) : std::string("none"));
}

// What the field kinds' schemas look up; the bindings they refer to are noted
// in `bindings`, to be defined once each.
SchemaContext contextFor(const host::ScriptRegistry& registry, std::set<BindingArgument>& bindings) {
  // Both lambdas capture by reference, so `registry` and `bindings` have to outlive the context. A
  // class that can't be created, or a type with no `accepts` test, is listed without asking.
  return {[&registry](const host::FieldType& type) {
            std::vector<std::string> names;
            // A throwaway instance answers for the class, as in the loader's check.
            for (const auto& [name, cls] : registry.classes())
              if (!type.accepts || !cls.create || type.accepts(*cls.create())) names.push_back(name);
            return names;
          },
          [&bindings](BindingArgument argument) {
            bindings.insert(argument);
            return defRef(bindingDefName(argument));
          }};
}

// A binding whose target names a class and whose command is one of that
// class's commands taking `argument`.
json bindingDef(BindingArgument argument, const host::ScriptRegistry& registry, const SchemaContext& context) {
  json cases = json::array();
  for (const auto& [name, cls] : registry.classes()) {
    json commands = json::array();
    for (const auto& command : cls.commands)
      if (command.argument == argument) commands.push_back(command.name);
    // `required` matters: `properties` passes when the member is absent, so without it a target
    // with no `component` would match the condition of every class.
    const json target = {{"type", "object"}, {"properties", {{"component", {{"const", name}}}}}, {"required", {"component"}}};
    // Say Door has the commands Open, taking nothing, and Fade, taking a number: under
    // `binding.none` a target of class Door allows just Open. A class with no fitting command gets
    // an empty list, so no command is valid for it.
    cases.push_back({{"if", {{"properties", {{"target", target}}}}}, {"then", {{"properties", {{"command", {{"enum", commands}}}}}}}});
  }
  json def = closedObject({{"target", fieldKind(host::FieldKind::Component).schema(host::FieldType{}, context)},
                           {"command", ofType("string")}},
                          {"target", "command"});
  def["allOf"] = std::move(cases);
  return def;
}

// Narrows a number, or each number of a vector, to the field's bound.
void bound(json& schema, const files::FieldBound& b) {
  json& number = schema.contains("items") ? schema["items"] : schema;
  if (b.bound == files::Bound::NotZero) {
    number["not"] = {{"const", 0}};
    return;
  }
  // Removed first so that `AboveZero` leaves just the strict bound; otherwise it is set again as 0
  // on the next line.
  number.erase("minimum");
  number[b.bound == files::Bound::AboveZero ? "exclusiveMinimum" : "minimum"] = 0;
}

// The field's schema, described, with the value a new component holds as its default.
json fieldEntry(const host::ClassDescription& cls, const host::FieldDescription& field, const host::Component* fresh,
                const SchemaContext& context) {
  json schema = fieldKind(field.type.kind).schema(field.type, context);
  if (const files::FieldBound* b = files::fieldBound(cls.name, field.name)) bound(schema, *b);
  if (schema.is_boolean()) schema = {{"not", json::object()}};  // takes nothing, and can be described
  schema["description"] = fmt::format("{} ({})", describeFieldType(field.type), files::expectedForm(field.type, field.type.kind));
  if (fresh) {
    // The callback writes a reference to a scene object as null, and a null value gets no
    // `default`.
    json value = writeField(field.get(*fresh), field.type, [](const host::SceneObject*) { return json(nullptr); });
    shortenFloats(value);
    if (!value.is_null()) schema["default"] = std::move(value);
  }
  return schema;
}

// A component of `cls`: its fields inline beside `type`, or all inside `fields`.
json classSchema(const host::ClassDescription& cls, const SchemaContext& context) {
  const auto fresh = cls.create ? cls.create() : nullptr;
  json fields = json::object();
  // State fields are left out, and since both forms are closed, a file that sets one is refused.
  for (const auto& field : cls.fields)
    if (!field.state) fields[field.name] = fieldEntry(cls, field, fresh.get(), context);
  json inlined = fields;
  inlined["type"] = {{"const", cls.name}};
  json inlineForm = closedObject(inlined);
  // Keeps the two forms apart for `oneOf`, which fails when both match. The closed object already
  // refuses `fields` unless the class has a field of that name; then a component with `type` and
  // `fields` could otherwise fit both.
  inlineForm["not"] = {{"required", {"fields"}}};
  json nested = closedObject({{"type", {{"const", cls.name}}}, {"fields", closedObject(fields)}}, {"fields"});
  return {{"description", fmt::format("{} {}", cls.isScript ? "Script class" : "Engine component", cls.name)},
          {"oneOf", {std::move(inlineForm), std::move(nested)}}};
}

json objectDefs(const host::ScriptRegistry& registry) {
  std::set<BindingArgument> bindings;
  const SchemaContext context = contextFor(registry, bindings);
  const json vec3 = fieldKind(host::FieldKind::Vec3).schema(host::FieldType{}, context);
  json defs;
  defs["object"] = closedObject({{"name", ofType("string")},
                                 {"tag", ofType("string")},
                                 {"layer", intRange(0, 31)},
                                 {"active", ofType("boolean")},
                                 {"position", vec3},
                                 {"rotation", vec3},
                                 {"scale", vec3},
                                 {"components", arrayOf(defRef("component"))},
                                 {"children", arrayOf(defRef("object"))}},
                                {"name"});
  json names = json::array(), cases = json::array();
  for (const auto& [name, cls] : registry.classes()) {
    names.push_back(name);
    defs["class." + name] = classSchema(cls, context);
    // An unknown class matches none of these conditions and would pass unchecked; the `enum` on
    // `type` below is what refuses it.
    cases.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}}}, {"then", defRef("class." + name)}});
  }
  defs["component"] = {{"type", "object"},
                       {"properties", {{"type", {{"enum", names}, {"description", "the class name"}}}}},
                       {"required", {"type"}},
                       {"allOf", cases}};
  // Comes after the class schemas, which fill `bindings` as they are built; run earlier, their
  // references would point at nothing.
  for (const BindingArgument& argument : bindings) defs[bindingDefName(argument)] = bindingDef(argument, registry, context);
  return defs;
}

// References start with `#/$defs/`, counted from the root of the schema, so the definitions sit at
// the top of each one. In the template schema they stand beside a `$ref`, which this draft allows.
json withDefs(json schema, const char* title, const json& defs) {
  schema["$schema"] = kDraft;
  schema["title"] = title;
  schema["$defs"] = defs;
  return schema;
}

json projectSchema() {
  const json number = ofType("number");
  const json assets = {
      {"type", "object"},
      {"properties",
       {{"templates", {{"type", "object"}, {"additionalProperties", {{"anyOf", {defRef("object"), nonEmptyText()}}}}}},
        {"mixers", {{"type", "object"}, {"additionalProperties", closedObject({{"parameters", {{"type", "object"}, {"additionalProperties", number}}}})}}},
        {"clips", arrayOf({{"anyOf", {ofType("string"), closedObject({{"name", nonEmptyText()}, {"file", nonEmptyText()}}, {"name"})}}})},
        {"sprites", {{"type", "object"}, {"additionalProperties", closedObject({{"size", pairOf(number)}, {"image", ofType("string")}})}}},
        {"materials", {{"type", "object"}, {"additionalProperties", closedObject({{"vectors", {{"type", "object"}, {"additionalProperties", {{"type", "array"}, {"items", number}, {"minItems", 4}, {"maxItems", 4}}}}}})}}},
        {"curves", {{"type", "object"}, {"additionalProperties", closedObject({{"keys", arrayOf({{"type", "array"}, {"items", number}, {"minItems", 2}, {"maxItems", 4}})}}, {"keys"})}}},
        {"animatorControllers",
         {{"type", "object"},
          {"additionalProperties",
           closedObject({{"states", arrayOf(ofType("string"))},
                         {"parameters", {{"type", "object"}, {"additionalProperties", {{"type", {"number", "boolean"}}}}}}})}}}}}};
  // The same constants bound `ProjectReader::screen`, so editor and reader agree on 16 to 16384.
  const json side = intRange(kMinScreenSide, kMaxScreenSide);
  // Closed, so a member added to `ProjectReader::member` has to be added here as well or editors
  // will flag it. `$schema` is listed because the reader accepts it.
  return closedObject({{"$schema", ofType("string")},
                       {"name", nonEmptyText()},
                       {"scenes", {{"type", "array"}, {"items", nonEmptyText()}, {"minItems", 1}}},
                       {"qualityLevels", {{"type", "array"}, {"items", nonEmptyText()}, {"minItems", 1}}},
                       {"fixedTimestep", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                       {"gravity", fieldKind(host::FieldKind::Vec3).schema(host::FieldType{}, {})},
                       {"dataDir", ofType("string")},
                       {"assets", assets},
                       {"screen", pairOf(side)},
                       {"ads", nonEmptyText()},
                       {"ignoreLayerCollisions", arrayOf(pairOf(intRange(0, 31)))}},
                      {"name", "scenes"});
}

}  // namespace

FileSchemas fileSchemas(const host::ScriptRegistry& registry) {
  const json defs = objectDefs(registry);
  json scene = closedObject(
      {{"$schema", ofType("string")}, {"name", nonEmptyText()}, {"objects", arrayOf(defRef("object"))}}, {"name"});
  return {withDefs(projectSchema(), "Eight Worlds project file", defs),
          withDefs(std::move(scene), "Eight Worlds scene file", defs),
          withDefs(defRef("object"), "Eight Worlds template file", defs)};
}

}  // namespace engine
