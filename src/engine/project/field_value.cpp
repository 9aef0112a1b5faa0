/*
 * Converts a field's JSON into a host::FieldValue and puts field types into words, each through a
 * switch over the kinds. The public functions start from type.kind, while valueOf and kindName
 * take the kind separately so that they can call themselves for array elements with the array's
 * type. The resolvers are handed down unchanged and are used only for references. JSON that does
 * not fit gives the kind's empty value and no error.
 */
#include <algorithm>

#include <fmt/format.h>

#include "engine/project/json_numbers.h"
#include "engine/project/loader.h"

namespace engine {

using host::FieldKind;

namespace {

// The kind selects the case, while type supplies the details such as enumNames, accepts and
// assetMember. For an array element the two differ: type.kind is still Array.
host::FieldValue valueOf(const host::FieldType& type, FieldKind kind, const nlohmann::json& v,
                         const ObjectResolver& resolveObject, const AssetResolver& resolveAsset) {
  switch (kind) {
    // The type test comes first because get<bool> throws on JSON that is not a boolean.
    case FieldKind::Bool: return v.is_boolean() && v.get<bool>();
    case FieldKind::Int: {
      int32_t i = 0;
      // Sets i again so that a failed reading gives 0, whatever the reader left behind.
      if (files::readInt32(v, i) != files::IntReading::Ok) i = 0;
      return i;
    }
    case FieldKind::Float: {
      float f = 0;
      if (!files::readFloat(v, f)) f = 0;
      return f;
    }
    case FieldKind::String: return v.is_string() ? v.get<std::string>() : std::string();
    case FieldKind::Vec2: {
      // Starts from zeros, so the components have defined values before the reader fills them.
      host::Vec2 out{0, 0};
      files::readVector<2>(v, out);
      return out;
    }
    case FieldKind::Vec3: {
      host::Vec3 out{0, 0, 0};
      files::readVector<3>(v, out);
      return out;
    }
    case FieldKind::Vec4: {
      host::Vec4 out{0, 0, 0, 0};
      files::readVector<4>(v, out);
      return out;
    }
    case FieldKind::Enum: {
      int32_t index = 0;
      if (v.is_string()) {
        const auto& names = type.enumNames;
        // The index is the position of the first equal name: in Open, Closed the name "Closed"
        // gives 1. Without a match it stays 0, which is also the index of the first name.
        const auto it = std::find(names.begin(), names.end(), v.get<std::string>());
        if (it != names.end()) index = static_cast<int32_t>(it - names.begin());
      }
      return index;
    }
    case FieldKind::Object: {
      const auto ref = v.is_object() ? v.find("ref") : v.end();
      // The order matters: ref may be dereferenced only after it is known to be a member of an
      // object.
      if (!v.is_object() || ref == v.end() || !ref->is_string() || !resolveObject) return host::Ref<host::SceneObject>();
      return resolveObject(ref->get_ref<const std::string&>());
    }
    case FieldKind::Component: {
      const auto ref = v.is_object() ? v.find("ref") : v.end();
      const auto cls = v.is_object() ? v.find("component") : v.end();
      if (!v.is_object() || ref == v.end() || !ref->is_string() || cls == v.end() || !cls->is_string() ||
          !resolveObject)
        return host::Ref<host::Component>();
      const host::Ref<host::SceneObject> object = resolveObject(ref->get_ref<const std::string&>());
      if (!object) return host::Ref<host::Component>();
      // The class name must match exactly, and the first match settles it: if type.accepts refuses
      // that component, the result is null and the search does not go on.
      for (host::Component* c : object->components())
        if (c && c->className() == cls->get_ref<const std::string&>())
          return type.accepts && !type.accepts(*c) ? host::Ref<host::Component>() : host::Ref<host::Component>(c);
      return host::Ref<host::Component>();
    }
    // Only the name is stored; no template is looked up here.
    case FieldKind::Template: return host::TemplateRef{v.is_string() ? v.get<std::string>() : std::string()};
    case FieldKind::Asset: {
      if (!v.is_string() || !resolveAsset || !type.assetMember) return host::Ref<host::Referable>();
      host::Ref<host::Referable> asset = resolveAsset(type.assetMember, v.get_ref<const std::string&>());
      // The asset is tested for null before it is dereferenced for acceptsAsset, and a refused
      // asset becomes a null reference.
      return type.acceptsAsset && asset && !type.acceptsAsset(*asset) ? host::Ref<host::Referable>() : asset;
    }
    case FieldKind::InputBinding: {
      host::InputBinding b;
      if (!v.is_object()) return b;
      // contains guards v[key], which on a const JSON object requires the key to be there. A
      // missing or mistyped key gives an empty string without affecting the others.
      const auto text = [&](const char* key) { return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string(); };
      b.keyboard = text("keyboard");
      b.joystick = text("joystick");
      b.mobile = text("mobile");
      return b;
    }
    // Both kinds are read alike, so a single object and an array are accepted for either.
    case FieldKind::Event:
    case FieldKind::Binding: {
      if (v.is_array()) {
        // The first binding carries the others, in order.
        host::CommandBinding first;
        for (const auto& element : v) {
          auto one = std::get<host::CommandBinding>(valueOf(type, kind, element, resolveObject, resolveAsset).value);
          // Empty bindings are skipped so that the head is a real one: [null, A, B] gives A with B
          // in its then list.
          if (one.empty()) continue;
          if (first.empty()) first = std::move(one);
          else first.then.push_back(std::move(one));
        }
        return first;
      }
      host::CommandBinding b;
      if (!v.is_object() || !v.contains("target") || !v.contains("command") || !v["command"].is_string()) return b;
      // Passes the Component kind explicitly with a default type, so the field's own accepts test
      // does not apply to the target.
      const host::FieldValue target = valueOf(host::FieldType{}, FieldKind::Component, v["target"], resolveObject, resolveAsset);
      b.target = std::get<host::Ref<host::Component>>(target.value);
      b.command = v["command"].get<std::string>();
      return b;
    }
    case FieldKind::Array: {
      host::FieldArray out;
      // Elements that do not fit still take their place as empty values, which keeps the indexes
      // equal to those in the JSON. An element kind of Array leaves the result empty.
      if (v.is_array() && type.element != FieldKind::Array)
        for (const auto& element : v) out.push_back(valueOf(type, type.element, element, resolveObject, resolveAsset));
      return out;
    }
  }
  // Reached only when kind is none of the cases above; the result is then a bool value of false.
  return false;
}

std::string kindName(const host::FieldType& type, FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Vec4: return "vec4";
    case FieldKind::Enum: {
      std::string names;
      for (const auto& n : type.enumNames) names += (names.empty() ? "" : ", ") + n;
      return "enum (" + names + ")";
    }
    case FieldKind::Object: return "object reference";
    case FieldKind::Component:
      return type.componentType.empty() ? "component reference" : "component reference (" + type.componentType + ")";
    case FieldKind::Template: return "template";
    case FieldKind::Asset: return std::string("asset (") + type.assetMember + ")";
    case FieldKind::Binding: return "command binding";
    case FieldKind::InputBinding: return "input binding";
    case FieldKind::Event: return type.bindingArgument ? "event (float)" : "event";
    // An element kind of Array ends the name here, because the call for it would have the same
    // arguments again and never return.
    case FieldKind::Array: return type.element == FieldKind::Array ? "array" : "array of " + kindName(type, type.element);
  }
  return "value";
}

}  // namespace

host::FieldValue toFieldValue(const host::FieldType& type, const nlohmann::json& value,
                              const ObjectResolver& resolveObject, const AssetResolver& resolveAsset) {
  return valueOf(type, type.kind, value, resolveObject, resolveAsset);
}

std::string describeFieldType(const host::FieldType& type) { return kindName(type, type.kind); }

}  // namespace engine
