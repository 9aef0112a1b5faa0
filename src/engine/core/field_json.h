#pragma once
// Field values as scene data writes them: enumerations by name, references
// by object path (null when empty).
#include <nlohmann/json.hpp>

#include "host/registry.h"

namespace engine {

nlohmann::json fieldToJson(const host::FieldValue& value, const host::FieldType& type);

}  // namespace engine
