/*
 * Keeps one table row for each host::FieldKind, with the functions that name the kind, check it,
 * read it from JSON, write it back and describe it as JSON Schema. The public functions pick a row
 * by the kind's number and call through it. Reading turns JSON into a FieldValue, using the
 * resolvers to find live objects and assets; writing goes back through an ObjectPathWriter. Array
 * rows look up the element's row and pass it the array's own type, so a row must act on its own
 * kind and not on type.kind. Reading reports no errors: JSON that does not fit becomes an empty
 * value.
 */
#include "engine/project/field_kinds.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "engine/project/field_check.h"
#include "engine/project/json_numbers.h"

namespace engine {

namespace {

using host::FieldKind;
using host::FieldValue;
using nlohmann::json;
using files::ValueCheck;
using Type = const host::FieldType&;
using Resolvers = const FieldResolvers&;
using Paths = const ObjectPathWriter&;

// std::get throws when the value holds another type, so a value has to be written by the row of
// the kind it was read as.
template <class T>
json writeAs(const FieldValue& v, Type, Paths) {
  return std::get<T>(v.value);
}

template <int N, class V>
FieldValue readVector(Type, const json& v, Resolvers) {
  V out{};
  files::readVector<N>(v, out);
  return out;
}

// N has to match the number of components in V, since x[i] is read for each i below N.
template <int N, class V>
json writeVector(const FieldValue& v, Type, Paths) {
  const V& x = std::get<V>(v.value);
  json out = json::array();
  for (int i = 0; i < N; ++i) out.push_back(x[i]);
  return out;
}

// Uses the same reader as readInteger, so a command argument passes exactly when readInteger would
// keep its number.
bool fitsInt(const json& v) {
  int32_t i = 0;
  return files::readInt32(v, i) == files::IntReading::Ok;
}

FieldValue readInteger(Type, const json& v, Resolvers) {
  int32_t i = 0;
  // The reset makes a failed reading give 0, whatever readInt32 left in i.
  if (files::readInt32(v, i) != files::IntReading::Ok) i = 0;
  return i;
}

FieldValue readNumber(Type, const json& v, Resolvers) {
  float f = 0;
  if (!files::readFloat(v, f)) f = 0;
  return f;
}

// Names Open and Closed give "enum (Open, Closed)". The separator depends on whether names is
// still empty, so none is written before the first name, and a type with no names gives "enum ()".
std::string enumName(Type type) {
  std::string names;
  for (const auto& n : type.enumNames) names += (names.empty() ? "" : ", ") + n;
  return "enum (" + names + ")";
}

// The value is the position in type.enumNames: with Open and Closed, "Closed" reads as 1. An
// unknown name or a value that is not a string reads as 0, the same as the first name, so
// reordering enumNames changes what stored indexes mean.
FieldValue readEnum(Type type, const json& v, Resolvers) {
  int32_t index = 0;
  if (v.is_string()) {
    const auto& names = type.enumNames;
    const auto it = std::find(names.begin(), names.end(), v.get<std::string>());
    if (it != names.end()) index = static_cast<int32_t>(it - names.begin());
  }
  return index;
}

json writeEnum(const FieldValue& v, Type type, Paths) {
  const int32_t x = std::get<int32_t>(v.value);
  // An index outside the names is written as the bare number, so with two names 5 stays 5.
  // readEnum takes only strings and would read that number back as 0.
  if (x >= 0 && static_cast<size_t>(x) < type.enumNames.size()) return type.enumNames[static_cast<size_t>(x)];
  return x;
}

FieldValue readObject(Type, const json& v, Resolvers r) {
  const auto ref = v.is_object() ? v.find("ref") : v.end();
  // The tests run left to right, so ref is dereferenced only once v is known to be an object that
  // has the member. An unset resolver gives a null reference, as badly formed JSON does.
  if (!v.is_object() || ref == v.end() || !ref->is_string() || !r.object) return host::Ref<host::SceneObject>();
  return r.object(ref->get_ref<const std::string&>());
}

json writeObject(const FieldValue& v, Type, Paths path) {
  return path(std::get<host::Ref<host::SceneObject>>(v.value).get());
}

std::string componentName(Type type) {
  return type.componentType.empty() ? "component reference" : "component reference (" + type.componentType + ")";
}

FieldValue readComponent(Type type, const json& v, Resolvers r) {
  const auto ref = v.is_object() ? v.find("ref") : v.end();
  const auto cls = v.is_object() ? v.find("component") : v.end();
  // Both members must be strings before get_ref is called below, because it throws on any other
  // JSON type.
  if (!v.is_object() || ref == v.end() || !ref->is_string() || cls == v.end() || !cls->is_string() || !r.object)
    return host::Ref<host::Component>();
  const host::Ref<host::SceneObject> object = r.object(ref->get_ref<const std::string&>());
  if (!object) return host::Ref<host::Component>();
  // The first component whose class name equals the given one decides the result. If type.accepts
  // refuses it, the reference is null and later components of the same class are not tried.
  for (host::Component* c : object->components())
    if (c && c->className() == cls->get_ref<const std::string&>())
      return type.accepts && !type.accepts(*c) ? host::Ref<host::Component>() : host::Ref<host::Component>(c);
  return host::Ref<host::Component>();
}

json writeComponent(const FieldValue& v, Type, Paths path) {
  const auto& x = std::get<host::Ref<host::Component>>(v.value);
  return path(x ? &x->object() : nullptr);
}

FieldValue readAsset(Type type, const json& v, Resolvers r) {
  // assetMember says which group of assets to search, so without it there is nothing to look the
  // name up in and the reference stays null.
  if (!v.is_string() || !r.asset || !type.assetMember) return host::Ref<host::Referable>();
  host::Ref<host::Referable> asset = r.asset(type.assetMember, v.get_ref<const std::string&>());
  // An asset that is found but refused by the type reads as null, just like one that is not found.
  return type.acceptsAsset && asset && !type.acceptsAsset(*asset) ? host::Ref<host::Referable>() : asset;
}

json writeAsset(const FieldValue& v, Type, Paths) {
  // dynamic_cast of a null pointer gives null, so an empty reference and a referable that is not a
  // host::Asset are both written as null.
  auto* asset = dynamic_cast<const host::Asset*>(std::get<host::Ref<host::Referable>>(v.value).get());
  return asset ? json(asset->name()) : json(nullptr);
}

// A binding or an array of them; the first binding carries the others, in order.
FieldValue readBindings(Type type, const json& v, Resolvers r) {
  // Bindings that read as empty are dropped, the first one left becomes the head and the rest go
  // into its then list. For [A, null, B] the result is A with then holding B; if nothing is left,
  // the result is an empty binding.
  if (v.is_array()) {
    host::CommandBinding first;
    for (const auto& element : v) {
      auto one = std::get<host::CommandBinding>(readBindings(type, element, r).value);
      if (one.empty()) continue;
      if (first.empty()) first = std::move(one);
      else first.then.push_back(std::move(one));
    }
    return first;
  }
  host::CommandBinding b;
  // v is const, and operator[] on a const JSON object requires the key to exist, so contains has
  // to be tested before v["command"].
  if (!v.is_object() || !v.contains("target") || !v.contains("command") || !v["command"].is_string()) return b;
  // The target is read with a default FieldType, so the accepts test of the binding's own field is
  // not applied to it. When the target cannot be found, the command is still kept beside a null
  // reference.
  const FieldValue target = readComponent(host::FieldType{}, v["target"], r);
  b.target = std::get<host::Ref<host::Component>>(target.value);
  b.command = v["command"].get<std::string>();
  return b;
}

json writeOneBinding(const host::CommandBinding& b, Paths path) {
  return json{{"target", path(b.target ? &b.target->object() : nullptr)}, {"command", b.command}};
}

json writeBindingList(const host::CommandBinding& first, Paths path) {
  json all = json::array({writeOneBinding(first, path)});
  for (const auto& next : first.then) all.push_back(writeOneBinding(next, path));
  return all;
}

// One binding alone, several as an array.
json writeBinding(const FieldValue& v, Type, Paths path) {
  const auto& x = std::get<host::CommandBinding>(v.value);
  // Nothing bound is written as null here, while writeEvent writes an empty array; readBindings
  // turns both back into an empty binding.
  if (x.empty()) return nullptr;
  return x.then.empty() ? writeOneBinding(x, path) : writeBindingList(x, path);
}

// An event is an array even when it has a single binding, unlike writeBinding, which writes one
// binding without the array.
json writeEvent(const FieldValue& v, Type, Paths path) {
  const auto& x = std::get<host::CommandBinding>(v.value);
  return x.empty() ? json::array() : writeBindingList(x, path);
}

FieldValue readInputBinding(Type, const json& v, Resolvers) {
  host::InputBinding b;
  if (!v.is_object()) return b;
  // Each key is read on its own: a missing or mistyped one becomes an empty string and leaves the
  // other two as they are.
  const auto text = [&](const char* key) { return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string(); };
  b.keyboard = text("keyboard");
  b.joystick = text("joystick");
  b.mobile = text("mobile");
  return b;
}

json writeInputBinding(const FieldValue& v, Type, Paths) {
  const auto& x = std::get<host::InputBinding>(v.value);
  return json{{"keyboard", x.keyboard}, {"joystick", x.joystick}, {"mobile", x.mobile}};
}

// The element's row gets the array's type, because that is where enumNames or componentType are
// kept: an enum array gives "array of enum (Open, Closed)". An element kind of Array has to stop
// here, since its row is this function with the same type and the calls would never end.
std::string arrayName(Type type) {
  return type.element == FieldKind::Array ? "array" : "array of " + fieldKind(type.element).name(type);
}

// Needs the same stop as arrayName: asking for the form of an Array element would call this
// function again with an unchanged type.
std::string arrayExpected(Type type) {
  return type.element == FieldKind::Array ? "an array" : "an array, each element " + fieldKind(type.element).expected(type);
}

FieldValue readArray(Type type, const json& v, Resolvers r) {
  host::FieldArray out;
  // Elements that do not fit are kept as empty values, so positions stay in step with the JSON: an
  // int array [1, "x", 3] reads as 1, 0, 3. An array whose element kind is Array reads as empty.
  if (v.is_array() && type.element != FieldKind::Array)
    for (const auto& element : v) out.push_back(fieldKind(type.element).read(type, element, r));
  return out;
}

// The array's type goes along to the element's write, so an array of enums is written as names.
json writeArray(const FieldValue& v, Type type, Paths path) {
  json a = json::array();
  for (const auto& e : std::get<host::FieldArray>(v.value)) a.push_back(fieldKind(type.element).write(e, type, path));
  return a;
}

using Context = const SchemaContext&;

json schemaOfType(const char* type) { return json{{"type", type}}; }

// The limits are those of int32_t, the type readInteger stores.
json intSchema(Type, Context) {
  return {{"type", "integer"}, {"minimum", INT32_MIN}, {"maximum", INT32_MAX}};
}

// The limits are the largest finite float in both directions, since the field is stored as a float
// and not as a JSON double.
json numberSchema() { return {{"type", "number"}, {"minimum", -FLT_MAX}, {"maximum", FLT_MAX}}; }

// Equal minItems and maxItems fix the length, so a vec3 takes exactly three numbers.
template <int N>
json vectorSchema(Type, Context) {
  return {{"type", "array"}, {"items", numberSchema()}, {"minItems", N}, {"maxItems", N}};
}

json nullOr(json schema) { return {{"anyOf", json::array({schemaOfType("null"), std::move(schema)})}}; }

// A null component makes an object reference with ref alone; anything else is used as the schema
// of a second, required member. With {"enum": ["Door"]} the required list becomes ref and
// component. Members other than these are refused by additionalProperties.
json referenceSchema(json component) {
  json properties = {{"ref", schemaOfType("string")}};
  json required = json::array({"ref"});
  if (!component.is_null()) {
    properties["component"] = std::move(component);
    required.push_back("component");
  }
  return {{"type", "object"}, {"properties", properties}, {"required", required}, {"additionalProperties", false}};
}

json componentSchema(Type type, Context context) {
  return nullOr(referenceSchema({{"enum", context.classesFitting(type)}}));
}

// Shared by Binding, which allows a list beside a single binding, and Event, which allows only a
// list or null.
json bindingListSchema(Type type, Context context) {
  return {{"type", "array"}, {"items", context.binding(type.bindingArgument)}};
}

json inputBindingSchema() {
  const json button = schemaOfType("string");
  return {{"type", "object"},
          {"properties", {{"keyboard", {{"type", "string"}, {"pattern", "^[A-Za-z0-9]$"}}}, {"joystick", button}, {"mobile", button}}},
          {"required", {"keyboard", "joystick", "mobile"}},
          {"additionalProperties", false}};
}

json arraySchema(Type type, Context context) {
  // The schema false matches no value, so an array of arrays is refused. It also keeps this
  // function from calling itself endlessly with the same type.
  if (type.element == FieldKind::Array) return false;
  return {{"type", "array"}, {"items", fieldKind(type.element).schema(type, context)}};
}

// The lambdas capture nothing, so they convert to the plain function pointers of FieldKindRow.
// That conversion needs the exact return type, which is why those returning a literal spell out
// std::string. A row's position is its index in fieldKind, so a new row goes where its enumerator
// stands. Rows ending in {} have a null noun and are not command arguments.
constexpr FieldKindRow kRows[] = {
    {FieldKind::Bool, [](Type) -> std::string { return "bool"; }, [](Type) -> std::string { return "true or false"; },
     &ValueCheck::boolean, [](Type, const json& v, Resolvers) -> FieldValue { return v.is_boolean() && v.get<bool>(); },
     writeAs<bool>, [](Type, Context) { return schemaOfType("boolean"); }, {"a bool", [](const json& v) { return v.is_boolean(); }}},
    {FieldKind::Int, [](Type) -> std::string { return "int"; }, [](Type) -> std::string { return "an integer"; },
     &ValueCheck::integer, readInteger, writeAs<int32_t>, intSchema, {"a whole-number", fitsInt}},
    {FieldKind::Float, [](Type) -> std::string { return "float"; }, [](Type) -> std::string { return "a number"; },
     &ValueCheck::number, readNumber, writeAs<float>, [](Type, Context) { return numberSchema(); }, {"a number", [](const json& v) { return v.is_number(); }}},
    {FieldKind::String, [](Type) -> std::string { return "string"; }, [](Type) -> std::string { return "a string"; },
     &ValueCheck::text, [](Type, const json& v, Resolvers) -> FieldValue { return v.is_string() ? v.get<std::string>() : std::string(); },
     writeAs<std::string>, [](Type, Context) { return schemaOfType("string"); }, {"a text", [](const json& v) { return v.is_string(); }}},
    {FieldKind::Vec2, [](Type) -> std::string { return "vec2"; }, [](Type) -> std::string { return "an array of 2 numbers"; },
     &ValueCheck::vec2, readVector<2, host::Vec2>, writeVector<2, host::Vec2>, vectorSchema<2>, {}},
    {FieldKind::Vec3, [](Type) -> std::string { return "vec3"; }, [](Type) -> std::string { return "an array of 3 numbers"; },
     &ValueCheck::vec3, readVector<3, host::Vec3>, writeVector<3, host::Vec3>, vectorSchema<3>, {}},
    {FieldKind::Vec4, [](Type) -> std::string { return "vec4"; }, [](Type) -> std::string { return "an array of 4 numbers"; },
     &ValueCheck::vec4, readVector<4, host::Vec4>, writeVector<4, host::Vec4>, vectorSchema<4>, {}},
    {FieldKind::Enum, enumName, [](Type t) { return "one of " + files::quotedList(t.enumNames); },
     &ValueCheck::enumeration, readEnum, writeEnum, [](Type t, Context) { return json{{"enum", t.enumNames}}; }, {}},
    {FieldKind::Object, [](Type) -> std::string { return "object reference"; },
     [](Type) -> std::string { return R"(an object reference {"ref": PATH} or null)"; },
     &ValueCheck::object, readObject, writeObject, [](Type, Context) { return nullOr(referenceSchema(nullptr)); }, {}},
    {FieldKind::Component, componentName,
     [](Type) -> std::string { return R"(a component reference {"ref": PATH, "component": CLASS} or null)"; },
     &ValueCheck::component, readComponent, writeComponent, componentSchema, {}},
    {FieldKind::Template, [](Type) -> std::string { return "template"; },
     [](Type) -> std::string { return "a template name (a string)"; }, &ValueCheck::templateName,
     [](Type, const json& v, Resolvers) -> FieldValue { return host::TemplateRef{v.is_string() ? v.get<std::string>() : std::string()}; },
     [](const FieldValue& v, Type, Paths) -> json { return std::get<host::TemplateRef>(v.value).name; }, [](Type, Context) { return schemaOfType("string"); }, {}},
    {FieldKind::Asset, [](Type t) { return std::string("asset (") + t.assetMember + ")"; },
     [](Type t) { return fmt::format("the name of one of the project's assets.{} (a string)", t.assetMember); },
     &ValueCheck::asset, readAsset, writeAsset, [](Type, Context) { return schemaOfType("string"); }, {}},
    {FieldKind::Binding, [](Type) -> std::string { return "command binding"; },
     [](Type) -> std::string {
       // The three forms listed here match the three branches of this row's schema: a single
       // binding, a list of them and null.
       return R"(a binding {"target": {"ref": PATH, "component": CLASS}, "command": NAME}, an array of them, or null)";
     },
     &ValueCheck::binding, readBindings, writeBinding, [](Type t, Context c) { return json{{"anyOf", {schemaOfType("null"), c.binding(t.bindingArgument), bindingListSchema(t, c)}}}; }, {}},
    {FieldKind::Array, arrayName, arrayExpected, &ValueCheck::array, readArray, writeArray, arraySchema, {}},
    {FieldKind::InputBinding, [](Type) -> std::string { return "input binding"; },
     [](Type) -> std::string { return R"({"keyboard": KEY, "joystick": BUTTON, "mobile": BUTTON})"; },
     &ValueCheck::inputBinding, readInputBinding, writeInputBinding, [](Type, Context) { return inputBindingSchema(); }, {}},
    {FieldKind::Event, [](Type t) -> std::string { return t.bindingArgument ? "event (float)" : "event"; },
     [](Type) -> std::string {
       // This form and the schema leave out the bare binding that a Binding field takes, although
       // both kinds are read by readBindings.
       return R"(an array of bindings {"target": {"ref": PATH, "component": CLASS}, "command": NAME}, or null)";
     },
     &ValueCheck::event, readBindings, writeEvent, [](Type t, Context c) { return nullOr(bindingListSchema(t, c)); }, {}},
};

// fieldKind indexes the table without comparing kinds, so a row out of place would answer for
// another kind.
constexpr bool inKindOrder() {
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].kind != static_cast<FieldKind>(i)) return false;
  return true;
}

// Whether K is a named FieldKind: compilers write any other value as a cast,
// "(host::FieldKind)16", in the function's name.
template <FieldKind K>
constexpr bool isNamedKind() {
  // The searched text contains the enum's qualified name, so renaming or moving FieldKind means
  // changing it here too. If it stopped matching, every value would count as named and the
  // assertion on the row count would fail.
  return std::string_view(__PRETTY_FUNCTION__).find("(host::FieldKind)") == std::string_view::npos;
}

static_assert(inKindOrder(), "kRows lists the kinds in the order of host::FieldKind");
// The value just past the last row must have no name. With 16 rows that is 16, so an enumerator
// appended without a row takes that value and stops the build. Testing Bool as well shows that a
// real enumerator is recognized as named.
static_assert(isNamedKind<FieldKind::Bool>() && !isNamedKind<static_cast<FieldKind>(std::size(kRows))>(),
              "a host::FieldKind has no row in kRows");

}  // namespace

// The kind must be a real enumerator, as it is used directly as the index.
const FieldKindRow& fieldKind(FieldKind kind) { return kRows[static_cast<size_t>(kind)]; }

std::span<const FieldKindRow> fieldKinds() { return kRows; }

json writeField(const FieldValue& value, const host::FieldType& type, const ObjectPathWriter& path) {
  return fieldKind(type.kind).write(value, type, path);
}

FieldValue toFieldValue(const host::FieldType& type, const json& value, const ObjectResolver& resolveObject,
                        const AssetResolver& resolveAsset) {
  // FieldResolvers only refers to the two resolvers and lives until the end of this call, so a
  // read function must not keep it.
  return fieldKind(type.kind).read(type, value, {resolveObject, resolveAsset});
}

std::string describeFieldType(const host::FieldType& type) { return fieldKind(type.kind).name(type); }

// The kind is passed apart from the type so that an array's element can be described with the
// array's type.
std::string files::expectedForm(const host::FieldType& type, FieldKind kind) { return fieldKind(kind).expected(type); }

}  // namespace engine
