#pragma once
// Reading object descriptions (name, transform, components, children).
#include <string>

#include "engine/project/field_check.h"
#include "engine/project/scene_desc.h"

namespace engine::files {

// Reads one object description placed at `where`; every problem is reported
// and whatever could be read is returned.
ObjectDesc parseObject(const Json& object, const std::string& where, CheckContext& context, const Reporter& report);

// Where an object in an array is placed: its name under `parent`, or
// "ARRAY[i]" when it has none.
std::string objectWhere(const std::string& parent, const Json& object, size_t index, const char* arrayName);

}  // namespace engine::files
