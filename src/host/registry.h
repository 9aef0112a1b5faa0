#pragma once
// The script registry: each class describes itself once (name, public
// fields, public commands, routines that can be started by name), and the
// engine creates, fills and drives components from these descriptions.
//
//   registry.add<Door>("Door")
//       .field("speed", &Door::speed)
//       .field("target", &Door::target)
//       .command("Open", &Door::Open);
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/asset.h"
#include "host/component.h"
#include "host/event.h"
#include "host/input_binding.h"
#include "host/moments.h"
#include "host/ui.h"

namespace host {

// What a field holds, as scene data writes it.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Enum, Object, Component, Template, Asset, Binding, Array, InputBinding, Event };

// A field's kind and what it accepts.
struct FieldType {
  FieldKind kind = FieldKind::Bool;
  FieldKind element = FieldKind::Bool;   // for Array: the kind of each element
  std::vector<std::string> enumNames;    // for Enum (and arrays of it)
  // For Component (and arrays of it): whether a component fits the field.
  std::function<bool(const Component&)> accepts;
  std::string componentType;             // shown to people: the field's C++ type
  const char* assetMember = nullptr;     // for Asset: the member of the project's `assets`
  std::function<bool(const Referable&)> acceptsAsset;
  std::optional<FieldKind> bindingArgument;  // for Binding and Event: the bound command's argument
};

struct FieldValue;
using FieldArray = std::vector<FieldValue>;  // the value of an Array field
// The value of a field of any kind.
struct FieldValue {
  using Variant = std::variant<bool, int32_t, float, std::string, Vec2, Vec3, Vec4, Ref<SceneObject>,
                               Ref<Component>, TemplateRef, Ref<Referable>, CommandBinding, FieldArray, InputBinding>;
  Variant value;
  FieldValue() = default;  // false
  template <class V, class = std::enable_if_t<!std::is_same_v<std::decay_t<V>, FieldValue>>>
  FieldValue(V&& v) : value(std::forward<V>(v)) {}
};

// A field of a class: its scene-data name, its type and how to read and write it.
struct FieldDescription {
  std::string name;
  FieldType type;
  std::function<FieldValue(const Component&)> get;
  std::function<void(Component&, const FieldValue&)> set;  // empty for a state member
  // A read-only state member: listed and read by checks, never set from scene data.
  bool state = false;
};

// A public command of a class that controls and events can run.
struct CommandDescription {
  std::string name;
  std::optional<FieldKind> argument;  // Bool, Int, Float or String; none for no argument
  std::function<void(Component&, const FieldValue*)> invoke;  // null argument for none
};

// A routine of a class that can be started by name.
struct RoutineDescription {
  std::string name;
  std::function<ResumableRoutine(Component&)> make;  // makes the routine for a component
};

// Everything the engine knows of a registered class.
struct ClassDescription {
  std::string name;  // the registered name
  bool isScript = true;  // false for the engine's own components
  MomentSet moments = 0;  // the frame moments the class overrides
  std::function<std::unique_ptr<Component>()> create;  // a new component of the class
  std::vector<FieldDescription> fields;      // in the order registered
  std::vector<CommandDescription> commands;
  std::vector<RoutineDescription> routines;

  // The field, command or routine of that name, or null.
  const FieldDescription* field(std::string_view n) const {
    for (auto& f : fields) if (f.name == n) return &f;
    return nullptr;
  }
  const CommandDescription* command(std::string_view n) const {
    for (auto& c : commands) if (c.name == n) return &c;
    return nullptr;
  }
  const RoutineDescription* routine(std::string_view n) const {
    for (auto& r : routines) if (r.name == n) return &r;
    return nullptr;
  }
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

template <class M>
FieldType scalarType() {
  FieldType t;
  if constexpr (std::is_same_v<M, bool>) t.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int32_t>) t.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<M, float>) t.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<M, std::string>) t.kind = FieldKind::String;
  else if constexpr (std::is_same_v<M, Vec2>) t.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, Vec3>) t.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, Vec4>) t.kind = FieldKind::Vec4;
  else if constexpr (std::is_same_v<M, TemplateRef>) t.kind = FieldKind::Template;
  else if constexpr (std::is_same_v<M, Ref<SceneObject>>) t.kind = FieldKind::Object;
  else if constexpr (std::is_same_v<M, CommandBinding>) t.kind = FieldKind::Binding;
  else if constexpr (std::is_same_v<M, InputBinding>) t.kind = FieldKind::InputBinding;
  else if constexpr (IsRef<M>::value && AssetKind<typename IsRef<M>::Target>::member != nullptr) {
    using A = typename IsRef<M>::Target;
    t.kind = FieldKind::Asset;
    t.assetMember = AssetKind<A>::member;
    t.acceptsAsset = [](const Referable& r) { return dynamic_cast<const A*>(&r) != nullptr; };
  } else if constexpr (IsRef<M>::value) {
    using C = typename IsRef<M>::Target;
    static_assert(std::is_base_of_v<Component, C>, "a Ref field points at an object, a component or an asset");
    t.kind = FieldKind::Component;
    t.accepts = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
  } else static_assert(sizeof(M) == 0, "unsupported field type");
  return t;
}

template <class M>
FieldType fieldType() {
  if constexpr (IsVector<M>::value) {
    FieldType t = scalarType<typename IsVector<M>::Element>();
    t.element = t.kind;
    t.kind = FieldKind::Array;
    return t;
  } else {
    return scalarType<M>();
  }
}

template <class M>
constexpr bool isAssetRef() {
  if constexpr (IsRef<M>::value) return AssetKind<typename IsRef<M>::Target>::member != nullptr;
  else return false;
}

template <class M>
FieldValue toValue(const M& m) {
  if constexpr (IsVector<M>::value) {
    FieldArray a;
    for (const auto& e : m) a.push_back(toValue(e));
    return a;
  } else if constexpr (isAssetRef<M>()) {
    return Ref<Referable>(m);
  } else if constexpr (IsRef<M>::value && !std::is_same_v<M, Ref<SceneObject>>) {
    return Ref<Component>(m);
  } else {
    return m;
  }
}

template <class M>
M fromValue(const FieldValue& v) {
  if constexpr (IsVector<M>::value) {
    M out;
    for (const auto& e : std::get<FieldArray>(v.value)) out.push_back(fromValue<typename IsVector<M>::Element>(e));
    return out;
  } else if constexpr (isAssetRef<M>()) {
    return std::get<Ref<Referable>>(v.value).template as<typename IsRef<M>::Target>();
  } else if constexpr (IsRef<M>::value && !std::is_same_v<M, Ref<SceneObject>>) {
    return std::get<Ref<Component>>(v.value).template as<typename IsRef<M>::Target>();
  } else {
    return std::get<M>(v.value);
  }
}

template <class A>
constexpr FieldKind argumentKind() {
  if constexpr (std::is_same_v<A, bool>) return FieldKind::Bool;
  else if constexpr (std::is_same_v<A, int32_t>) return FieldKind::Int;
  else if constexpr (std::is_same_v<A, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<A, std::string>) return FieldKind::String;
  else static_assert(sizeof(A) == 0, "a command takes a bool, int32_t, float or std::string");
}

}  // namespace detail

// Describes class T field by field; each call returns the builder.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassDescription& d) : d_(d) {}  // fills `d`

  // `member` may belong to T or to one of its bases.
  template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> && (!std::is_enum_v<M>)
  ClassBuilder& field(std::string name, M Owner::*member) {
    FieldDescription f{std::move(name), detail::fieldType<M>(), {}, {}};
    f.get = [member](const Component& c) { return detail::toValue(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = detail::fromValue<M>(v); };
    d_.fields.push_back(std::move(f));
    return *this;
  }

  // An enumeration field, written in scene data by its value names (the
  // names are in the order of the enumeration's values, starting at
  // `firstValue`).
  template <class E, class Owner>
    requires std::is_enum_v<E> && std::is_base_of_v<Owner, T>
  ClassBuilder& field(std::string name, E Owner::*member, std::vector<std::string> names, int32_t firstValue = 0) {
    FieldType type;
    type.kind = FieldKind::Enum;
    type.enumNames = std::move(names);
    FieldDescription f{std::move(name), std::move(type), {}, {}};
    f.get = [member, firstValue](const Component& c) {
      return static_cast<int32_t>(static_cast<const T&>(c).*member) - firstValue;
    };
    f.set = [member, firstValue](Component& c, const FieldValue& v) {
      static_cast<T&>(c).*member = static_cast<E>(std::get<int32_t>(v.value) + firstValue);
    };
    d_.fields.push_back(std::move(f));
    return *this;
  }

  // A public command without an argument.
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  ClassBuilder& command(std::string name, void (Owner::*method)()) {
    d_.commands.push_back({std::move(name), std::nullopt,
                           [method](Component& c, const FieldValue*) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

  // A public command with one argument.
  template <class A, class Owner>
    requires std::is_base_of_v<Owner, T>
  ClassBuilder& command(std::string name, void (Owner::*method)(A)) {
    using Arg = std::decay_t<A>;
    d_.commands.push_back({std::move(name), detail::argumentKind<Arg>(), [method](Component& c, const FieldValue* v) {
                             (static_cast<T&>(c).*method)(std::get<Arg>(v->value));
                           }});
    return *this;
  }

  // A control's binding to a command that takes `argument` (none: no argument).
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  ClassBuilder& binding(std::string name, CommandBinding Owner::*member, std::optional<FieldKind> argument) {
    field(std::move(name), member);
    d_.fields.back().type.bindingArgument = argument;
    return *this;
  }

  // An event: scene data lists the bindings it runs; `argument` is Float for
  // an event that carries a float.
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  ClassBuilder& event(std::string name, Event Owner::*member, std::optional<FieldKind> argument = std::nullopt) {
    FieldType type;
    type.kind = FieldKind::Event;
    type.bindingArgument = argument;
    FieldDescription f{std::move(name), std::move(type), {}, {}};
    f.get = [member](const Component& c) { return FieldValue((static_cast<const T&>(c).*member).bindings); };
    f.set = [member](Component& c, const FieldValue& v) {
      (static_cast<T&>(c).*member).bindings = std::get<CommandBinding>(v.value);
    };
    d_.fields.push_back(std::move(f));
    return *this;
  }

  // A read-only state member; a class that registers itself may name its
  // protected members here.
  template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> && (!std::is_enum_v<M>)
  ClassBuilder& state(std::string name, M Owner::*member) {
    field(std::move(name), member);
    d_.fields.back().state = true;
    d_.fields.back().set = nullptr;
    return *this;
  }

  // A routine that Routines::start can start by name.
  template <class Owner>
    requires std::is_base_of_v<Owner, T>
  ClassBuilder& routine(std::string name, ResumableRoutine (Owner::*method)()) {
    d_.routines.push_back({std::move(name), [method](Component& c) { return (static_cast<T&>(c).*method)(); }});
    return *this;
  }

 private:
  ClassDescription& d_;
};

// Every class scene data can name, by name.
class ScriptRegistry {
 public:
  // Registers class T under `name`; a second registration of a name replaces the first.
  template <class T>
  ClassBuilder<T> add(std::string name, bool isScript = std::is_base_of_v<SceneScript, T>) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassDescription& d = classes_[name];
    d = ClassDescription{};
    d.name = name;
    d.isScript = isScript;
    d.moments = overriddenMoments<T>();
    d.create = [] { return std::unique_ptr<Component>(new T()); };
    return ClassBuilder<T>(d);
  }

  // The class registered under `name`, or null.
  const ClassDescription* find(std::string_view name) const {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : &it->second;
  }

  // Every class, by name.
  const std::map<std::string, ClassDescription>& classes() const { return classes_; }

 private:
  std::map<std::string, ClassDescription> classes_;
};

}  // namespace host
