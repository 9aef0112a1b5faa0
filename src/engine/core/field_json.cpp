#include "engine/core/field_json.h"

#include "engine/core/scene_object.h"
#include "engine/project/field_kinds.h"

namespace engine {

using nlohmann::json;

json fieldToJson(const host::FieldValue& v, const host::FieldType& type) {
  return writeField(v, type, [](const host::SceneObject* object) {
    auto* o = dynamic_cast<const EngineObject*>(object);
    return o ? json(pathOf(*o)) : json(nullptr);
  });
}

}  // namespace engine
