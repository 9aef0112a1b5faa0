#pragma once
// The kinds of script fields, one row each: how listings name the kind, the
// JSON it takes in words, its check, its read (JSON -> value) and its write
// (value -> JSON). A kind without a row does not compile.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/project/diagnostics.h"
#include "engine/project/loader.h"
#include "host/registry.h"

namespace engine {

namespace files {
class ValueCheck;
}

// What reading a field looks up: live objects and assets by name.
struct FieldResolvers {
  const ObjectResolver& object;
  const AssetResolver& asset;
};

// The path scene data writes for an object (null for none, or for an object
// outside the scene).
using ObjectPathWriter = std::function<nlohmann::json(const host::SceneObject* object)>;

// How a scenario step names a command argument of the kind, and whether a
// JSON value is one.
struct ArgumentForm {
  const char* noun = nullptr;  // "a whole-number"; null for kinds no command takes
  bool (*fits)(const nlohmann::json&) = nullptr;
};

// What a field's JSON Schema needs beyond its type, from the registry.
struct SchemaContext {
  // The classes a component reference of the type may name.
  std::function<std::vector<std::string>(const host::FieldType&)> classesFitting;
  // One binding to a command that takes `argument` (none: no argument).
  std::function<nlohmann::json(std::optional<host::FieldKind> argument)> binding;
};

// Each function takes the field's whole type and works on the row's kind:
// an array's element row is called with the array's type.
struct FieldKindRow {
  host::FieldKind kind;
  std::string (*name)(const host::FieldType&);      // "vec3", "enum (Open, Closed)"
  std::string (*expected)(const host::FieldType&);  // "an array of 3 numbers"
  void (files::ValueCheck::*check)(const host::FieldType&, const files::Json& value, const std::string& label,
                                   const std::string& where);
  // Values that do not fit give the kind's empty value.
  host::FieldValue (*read)(const host::FieldType&, const nlohmann::json&, const FieldResolvers&);
  nlohmann::json (*write)(const host::FieldValue&, const host::FieldType&, const ObjectPathWriter&);
  // The JSON Schema of a value, no weaker than `check` on types and names.
  nlohmann::json (*schema)(const host::FieldType&, const SchemaContext&);
  ArgumentForm argument;
};

const FieldKindRow& fieldKind(host::FieldKind kind);

// Every kind, in the order of host::FieldKind.
std::span<const FieldKindRow> fieldKinds();

// A field's value as scene data writes it: enumerations by name, references
// by object path.
nlohmann::json writeField(const host::FieldValue& value, const host::FieldType& type, const ObjectPathWriter& path);

namespace files {

// The JSON a field of this type takes, in words ("an array of 3 numbers").
std::string expectedForm(const host::FieldType& type, host::FieldKind kind);

}  // namespace files

}  // namespace engine
