#include "engine/core/field_json.h"

#include "engine/core/scene_object.h"

namespace engine {

using nlohmann::json;

json fieldToJson(const host::FieldValue& v, const host::FieldType& type) {
  return std::visit(
      [&](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, int32_t>) {
          if (type.kind == host::FieldKind::Enum || type.element == host::FieldKind::Enum)
            if (x >= 0 && static_cast<size_t>(x) < type.enumNames.size()) return type.enumNames[static_cast<size_t>(x)];
          return x;
        } else if constexpr (std::is_same_v<T, host::Vec2>) {
          return json::array({x.x, x.y});
        } else if constexpr (std::is_same_v<T, host::Vec3>) {
          return json::array({x.x, x.y, x.z});
        } else if constexpr (std::is_same_v<T, host::Vec4>) {
          return json::array({x.x, x.y, x.z, x.w});
        } else if constexpr (std::is_same_v<T, host::Ref<host::SceneObject>>) {
          auto* o = dynamic_cast<const EngineObject*>(x.get());
          return o ? json(pathOf(*o)) : json(nullptr);
        } else if constexpr (std::is_same_v<T, host::Ref<host::Component>>) {
          auto* o = x ? dynamic_cast<const EngineObject*>(&x->object()) : nullptr;
          return o ? json(pathOf(*o)) : json(nullptr);
        } else if constexpr (std::is_same_v<T, host::TemplateRef>) {
          return x.name;
        } else if constexpr (std::is_same_v<T, host::Ref<host::Referable>>) {
          auto* asset = dynamic_cast<const host::Asset*>(x.get());
          return asset ? json(asset->name()) : json(nullptr);
        } else if constexpr (std::is_same_v<T, host::CommandBinding>) {
          if (x.empty()) return type.kind == host::FieldKind::Event ? json::array() : json(nullptr);
          const auto one = [](const host::CommandBinding& b) {
            auto* o = b.target ? dynamic_cast<const EngineObject*>(&b.target->object()) : nullptr;
            return json{{"target", o ? json(pathOf(*o)) : json(nullptr)}, {"command", b.command}};
          };
          if (x.then.empty() && type.kind != host::FieldKind::Event) return one(x);
          json all = json::array({one(x)});
          for (const auto& next : x.then) all.push_back(one(next));
          return all;
        } else if constexpr (std::is_same_v<T, host::InputBinding>) {
          return json{{"keyboard", x.keyboard}, {"joystick", x.joystick}, {"mobile", x.mobile}};
        } else if constexpr (std::is_same_v<T, host::FieldArray>) {
          json a = json::array();
          for (auto& e : x) a.push_back(fieldToJson(e, type));
          return a;
        } else {
          return x;
        }
      },
      v.value);
}

}  // namespace engine
