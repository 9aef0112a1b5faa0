/*
 * Checks the JSON value of a component field against the field's declared type and reports what
 * does not fit; it sets no fields. checkField() hands the value to ValueCheck::check(), which
 * picks the method for the field's kind from a table, and only if that adds no problem are the
 * numeric bounds in `kBounds` tested. Arrays go back through check() for each element, and object,
 * component and binding targets all end in reference(), which resolves paths against the roots in
 * CheckContext. The context also remembers which classes fit which field types.
 */
#include "engine/project/field_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/project/field_kinds.h"
#include "engine/project/json_numbers.h"
#include "host/keys.h"

namespace engine::files {

using host::FieldKind;

bool CheckContext::fits(const host::FieldType& type, const host::ClassDescription& cls) {
  // With no test to run, or no way to make an instance, the class counts as fitting. These answers
  // are given before the cache and are not stored in it.
  if (!type.accepts || !cls.create) return true;
  // The cache is keyed by address, so types and classes that reach it must stay where they are for
  // as long as the context is used.
  auto key = std::make_pair(&type, &cls);
  if (auto it = fits_.find(key); it != fits_.end()) return it->second;
  // A throwaway instance answers for the class: `accepts` looks at live components.
  const auto instance = cls.create();
  // A `create` that returns nothing counts as not fitting, and that answer is cached as well.
  const bool result = instance && type.accepts(*instance);
  fits_.emplace(key, result);
  return result;
}

// `kind` is passed apart from `type` because an array's elements are checked with the array's own
// type but with its element kind.
void ValueCheck::check(const host::FieldType& type, FieldKind kind, const Json& v, const std::string& label,
                       const std::string& where) {
  (this->*fieldKind(kind).check)(type, v, label, where);
}

// `after` is appended straight to the description of the value, so it must bring its own comma or
// leading space.
void ValueCheck::expect(const Json& v, const std::string& label, const std::string& where, const std::string& expected,
                        const std::string& after) {
  report_.add(where, fmt::format("{} expects {}, found {}{}", label, expected, describeJson(v), after));
}

void ValueCheck::boolean(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  if (!v.is_boolean()) expect(v, label, where, expectedForm(type, FieldKind::Bool));
}

void ValueCheck::integer(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  int32_t i = 0;
  // The two failures are worded apart: text or a fraction is not an integer at all, while
  // 2147483648 is one, but too large by one.
  const IntReading r = readInt32(v, i);
  if (r == IntReading::NotInteger) expect(v, label, where, expectedForm(type, FieldKind::Int));
  if (r == IntReading::OutOfRange)
    expect(v, label, where, "an integer from -2147483648 to 2147483647", ", which is out of the 32-bit range");
}

void ValueCheck::number(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  float f = 0;
  // The type is tested first, so a failure of readFloat() below can be put down to range, as with
  // 1e39.
  if (!v.is_number()) expect(v, label, where, expectedForm(type, FieldKind::Float));
  else if (!readFloat(v, f)) expect(v, label, where, "a number", ", which is out of the 32-bit float range");
}

void ValueCheck::text(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  if (!v.is_string()) expect(v, label, where, expectedForm(type, FieldKind::String));
}

// Reports a vector that is not one, or one with a number beyond floats.
template <int N, class V>
void ValueCheck::vector(const host::FieldType& type, FieldKind kind, const Json& v, const std::string& label,
                        const std::string& where) {
  // The vector read is thrown away; only whether it can be read matters. `N` has to match the
  // number of components in `V`.
  V out;
  if (readVector<N>(v, out)) return;
  if (holdsNumberBeyondFloats(v)) expect(v, label, where, expectedForm(type, kind), ", with a number out of the 32-bit float range");
  else expect(v, label, where, expectedForm(type, kind));
}

void ValueCheck::vec2(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  vector<2, host::Vec2>(type, FieldKind::Vec2, v, label, where);
}

void ValueCheck::vec3(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  vector<3, host::Vec3>(type, FieldKind::Vec3, v, label, where);
}

void ValueCheck::vec4(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  vector<4, host::Vec4>(type, FieldKind::Vec4, v, label, where);
}

void ValueCheck::enumeration(const host::FieldType& type, const Json& v, const std::string& label,
                             const std::string& where) {
  // Names must match exactly, while the suggestion ignores case: `linear` for `Linear` is
  // reported, with `Linear` as the hint.
  const auto& names = type.enumNames;
  if (!v.is_string()) expect(v, label, where, expectedForm(type, FieldKind::Enum));
  else if (std::find(names.begin(), names.end(), v.get<std::string>()) == names.end())
    expect(v, label, where, expectedForm(type, FieldKind::Enum), suggestion(v.get<std::string>(), names));
}

// Objects and components share one check; the flag says whether a `component` member is required.
// The type's `accepts` is consulted only for components.
void ValueCheck::object(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  reference(type, false, v, label, where);
}

void ValueCheck::component(const host::FieldType& type, const Json& v, const std::string& label,
                           const std::string& where) {
  reference(type, true, v, label, where);
}

void ValueCheck::templateName(const host::FieldType& type, const Json& v, const std::string& label,
                              const std::string& where) {
  // Null is refused here, whereas reference() takes it as no reference.
  if (!v.is_string()) {
    expect(v, label, where, expectedForm(type, FieldKind::Template));
    return;
  }
  const auto name = v.get<std::string>();
  if (context_.templateNames.count(name)) return;
  // Copied only once the name is known to be missing, because suggestion() takes a vector.
  const std::vector<std::string> known(context_.templateNames.begin(), context_.templateNames.end());
  report_.add(where, fmt::format("{} names template `{}`, which is not in the project's assets.templates{}",
                                 label, name,
                                 known.empty() ? " (the project has no templates)" : suggestion(name, known)));
}

void ValueCheck::asset(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  if (!v.is_string()) {
    expect(v, label, where, expectedForm(type, FieldKind::Asset));
    return;
  }
  const auto name = v.get<std::string>();
  // `assetMember` names the list to search, such as `clips`. Without assets in the context the
  // list is empty, so any name is reported as missing.
  const std::vector<std::string> known =
      context_.assets ? context_.assets->names(type.assetMember) : std::vector<std::string>{};
  if (std::find(known.begin(), known.end(), name) != known.end()) return;
  report_.add(where, fmt::format("{} names `{}`, which is not in the project's assets.{}{}", label, name,
                                 type.assetMember, suggestion(name, known)));
}

void ValueCheck::event(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  // The field as a whole must be a list or null. A lone binding object, which binding() would
  // accept, is reported here.
  if (!v.is_array() && !v.is_null()) expect(v, label, where, expectedForm(type, FieldKind::Event));
  else binding(type, v, label, where);
}

void ValueCheck::array(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  // A FieldType has room for one element kind, so an inner array would have no description of its
  // own elements. This is refused before the value is looked at.
  if (type.element == FieldKind::Array) {
    report_.add(where, label + " is an array of arrays, which scene files cannot hold");
    return;
  }
  if (!v.is_array()) {
    expect(v, label, where, expectedForm(type, FieldKind::Array));
    return;
  }
  // Label and place both grow with the index: the third element is "element 2 of ..." at
  // `where[2]`. An empty array passes.
  for (size_t i = 0; i < v.size(); ++i)
    check(type, type.element, v[i], fmt::format("element {} of {}", i, label), fmt::format("{}[{}]", where, i));
}

// All three buttons, each a name; the keyboard's a key "A".."Z" or "0".."9".
void ValueCheck::inputBinding(const host::FieldType& type, const Json& v, const std::string& label,
                              const std::string& where) {
  // `contains` has to come first, because operator[] on a const value requires the key to exist.
  const auto named = [&](const char* key) { return v.contains(key) && v[key].is_string(); };
  // Three members in total and all three names present together rule out any extra member.
  if (!v.is_object() || v.size() != 3 || !named("keyboard") || !named("joystick") || !named("mobile")) {
    report_.add(where, fmt::format("{} expects {}, found {}", label, expectedForm(type, FieldKind::InputBinding), describeJson(v)));
    return;
  }
  // Only the keyboard name is looked up; the joystick and mobile names may be any string.
  if (!host::keyFromName(v["keyboard"].get<std::string>()))
    report_.add(where, fmt::format("{} names keyboard key {}, which is not a key \"A\"..\"Z\" or \"0\"..\"9\"", label,
                                   v["keyboard"].dump()));
}

void ValueCheck::binding(const host::FieldType& type, const Json& v, const std::string& label, const std::string& where) {
  // Null means nothing is bound. That holds for the whole value only: inside a list a null is
  // reported below.
  if (v.is_null()) return;
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      // Lists within lists are refused here, so the recursion below is never more than one level
      // deep.
      if (v[i].is_array() || v[i].is_null())
        report_.add(fmt::format("{}[{}]", where, i),
                    fmt::format("element {} of {} expects {}, found {}", i, label, expectedForm(type, FieldKind::Binding),
                                describeJson(v[i])));
      else binding(type, v[i], fmt::format("element {} of {}", i, label), fmt::format("{}[{}]", where, i));
    }
    return;
  }
  const std::string form = expectedForm(type, FieldKind::Binding);
  // Both members present and a size of 2 mean there is nothing else in the object. The tests run
  // in order, so `command` is read only once it is known to exist. `target` may be of any type
  // here, as reference() judges it next.
  if (!v.is_object() || !v.contains("target") || !v.contains("command") || !v["command"].is_string() ||
      v.size() != 2) {
    report_.add(where, fmt::format("{} expects {}, found {}", label, form, describeJson(v)));
    return;
  }
  const Json& target = v["target"];
  // Problems with the target are reported at the binding's own place; the label says it is the
  // target. A null target passes.
  reference(host::FieldType{}, true, target, label + " target", where);
  // reference() returns nothing, so the class is looked up again for its commands. A null target
  // yields no class, and its command is then not checked.
  const auto cls = target.is_object() && target.contains("component") && target["component"].is_string()
                       ? context_.registry.find(target["component"].get<std::string>())
                       : nullptr;
  if (!cls) return;  // reported above
  const auto command = v["command"].get<std::string>();
  const host::CommandDescription* c = cls->command(command);
  if (!c) {
    // The command names are gathered only for the hint, so only when the command is unknown.
    std::vector<std::string> names;
    for (const auto& known : cls->commands) names.push_back(known.name);
    report_.add(where, fmt::format("{} names command `{}`, which {} does not have{}", label, command, cls->name,
                                   suggestion(command, names)));
    return;
  }
  // Both must take no argument, or both the same kind. Nothing is converted: a control passing an
  // Int does not match a command that takes a Float.
  if (c->argument != type.bindingArgument) {
    const auto argName = [&](const std::optional<FieldKind>& k) {
      return k ? expectedForm(host::FieldType{}, *k) : std::string("no argument");
    };
    report_.add(where, fmt::format("{} binds {}.{}, which takes {}, but this control passes {}", label, cls->name,
                                   command, argName(c->argument), argName(type.bindingArgument)));
  }
}

// Checks a reference in stages: its shape, then the class it names, then the path, then whether
// the object found has that component. A bad shape or path ends the check; a bad class does not,
// so one reference can produce a problem for its class and another for its path.
void ValueCheck::reference(const host::FieldType& type, bool component, const Json& v, const std::string& label,
                           const std::string& where) {
  if (v.is_null()) return;
  const std::string form = expectedForm(type, component ? FieldKind::Component : FieldKind::Object);
  if (!v.is_object()) {
    report_.add(where, fmt::format("{} expects {}, found {}", label, form, describeJson(v)));
    return;
  }
  // Repeated and unknown members are reported without ending the check, so a usable `ref` is still
  // resolved.
  for (const auto& name : context_.takeDuplicates(v))
    report_.add(where, fmt::format("{}: member `{}` of the reference appears more than once", label, name));
  for (const auto& [key, member] : v.items())
    if (key != "ref" && !(component && key == "component"))
      report_.add(where, fmt::format("{}: a reference has no member `{}`; expected {}", label, key, form));
  const auto ref = v.find("ref");
  // For an object reference this is end() and is not looked at again. A `component` member there
  // has already been reported as unknown.
  const auto cls = component ? v.find("component") : v.end();
  if (ref == v.end() || !ref->is_string() || (component && (cls == v.end() || !cls->is_string()))) {
    report_.add(where, fmt::format("{} expects {}, found {}", label, form, describeJson(v)));
    return;
  }

  // Stays null for an object reference, and also when the class is unknown or does not fit. The
  // component test at the end is then skipped, which avoids a second complaint about the same
  // class.
  const host::ClassDescription* wanted = nullptr;
  if (component) {
    const auto className = cls->get<std::string>();
    wanted = context_.registry.find(className);
    if (!wanted) {
      report_.add(where, fmt::format("{} names unknown class `{}`{}", label, className, classSuggestion(className)));
    } else if (!context_.fits(type, *wanted)) {
      report_.add(where, fmt::format("{} cannot hold a {} component; {}", label, className, acceptedClasses(type)));
      wanted = nullptr;
    }
  }

  const auto path = ref->get<std::string>();
  // The context decides where the path starts, through its roots and `fromTemplateRoot`.
  const PathLookup found = lookUpPath(context_.roots, path, context_.fromTemplateRoot, context_.pathIndex);
  if (!found.target) {
    // Siblings that share a name get their own wording, since in that case the path is not called
    // dangling.
    if (found.duplicateSibling) report_.add(where, fmt::format("{} refers to `{}`: {}", label, path, found.problem));
    else report_.add(where, fmt::format("{} refers to `{}`, a dangling reference: {}", label, path, found.problem));
    return;
  }
  if (wanted) {
    const auto& types = found.target->componentTypes;
    // Compared by exact class name, so a component of some other class that also fits the field
    // does not count.
    if (std::find(types.begin(), types.end(), wanted->name) == types.end())
      report_.add(where, fmt::format("{} refers to the {} on `{}`, but that object has no {} component", label,
                                     wanted->name, path, wanted->name));
  }
}

std::string ValueCheck::classSuggestion(const std::string& name) const {
  std::vector<std::string> names;
  for (const auto& [n, cls] : context_.registry.classes()) names.push_back(n);
  return suggestion(name, names);
}

std::string ValueCheck::acceptedClasses(const host::FieldType& type) {
  std::vector<std::string> names;
  // fits() says yes to a class without `create`, so that test comes first to keep such classes out
  // of the list. Each remaining class may be instantiated once for this type; after that the cache
  // answers.
  for (const auto& [n, cls] : context_.registry.classes())
    if (cls.create && context_.fits(type, cls)) names.push_back(n);
  if (names.empty()) return "no registered class fits it";
  if (names.size() == 1) return "it takes " + quotedList(names);
  return "it takes one of " + quotedList(names);
}

namespace {

// Bounds of the engine's own fields: what no body, shape, effect, timer or motor can be.
constexpr FieldBound kBounds[] = {
    {"RigidBody", "mass", Bound::AboveZero},           {"BoxCollider", "size", Bound::AtLeastZero},
    {"SphereCollider", "radius", Bound::AtLeastZero},  {"CapsuleCollider", "radius", Bound::AtLeastZero},
    {"CapsuleCollider", "height", Bound::AtLeastZero}, {"ParticleSystem", "duration", Bound::AtLeastZero},
    {"ParticleSystem", "lifetime", Bound::AtLeastZero}, {"ParticleSystem", "startSize", Bound::AtLeastZero},
    {"ParticleSystem", "startSpeed", Bound::AtLeastZero}, {"CircularTimer", "duration", Bound::AtLeastZero},
    {"CharacterMotor", "walkSpeed", Bound::AtLeastZero}, {"CharacterMotor", "acceleration", Bound::AtLeastZero},
    {"CharacterMotor", "groundLayer", Bound::NotZero},
};

bool within(Bound bound, double x) {
  switch (bound) {
    case Bound::AboveZero: return x > 0;
    case Bound::AtLeastZero: return x >= 0;
    case Bound::NotZero: return x != 0;
  }
  return false;
}

// `many` is true for an array value and changes only the wording for AtLeastZero.
std::string expected(Bound bound, bool many) {
  switch (bound) {
    case Bound::AboveZero: return "a number above 0";
    case Bound::AtLeastZero: return many ? "no negative number" : "a number of at least 0";
    case Bound::NotZero: return "a layer mask other than 0 (with at least one layer)";
  }
  return "";
}

// Reports a value of a well-formed field that is out of its bounds.
void checkBounds(const host::ClassDescription& cls, const host::FieldDescription& field, const Json& v,
                 const std::string& where, const Reporter& report) {
  const FieldBound* b = fieldBound(cls.name, field.name);
  // A field without an entry in the table has no bounds and passes.
  if (!b) return;
  // A single number is wrapped in an array, so vectors and plain numbers share the loop and every
  // component faces the same bound.
  const auto numbers = v.is_array() ? v : Json::array({v});
  for (const auto& n : numbers) {
    // Anything that is not a number is tested as 0, which AtLeastZero lets through and the other
    // two bounds do not.
    const double x = n.is_number() ? n.get<double>() : 0;
    if (within(b->bound, x)) continue;
    report.add(where, fmt::format("field `{}` of {} expects {}, found {}", field.name, cls.name,
                                  expected(b->bound, v.is_array()), describeJson(v)));
    // One problem per field is enough: `[-1, 2, -3]` is reported once, as a whole.
    return;
  }
}

}  // namespace

// Class and field must both match exactly. The pointer leads into a constant table, so it stays
// valid; null means the field has no bounds.
const FieldBound* fieldBound(std::string_view cls, std::string_view field) {
  for (const FieldBound& b : kBounds)
    if (b.cls == cls && b.field == field) return &b;
  return nullptr;
}

void checkField(const host::ClassDescription& cls, const host::FieldDescription& field, const Json& value,
                const std::string& where, CheckContext& context, const Reporter& report) {
  // The count beforehand shows whether the type check added anything. A `mass` of "heavy" gets the
  // type problem alone, while a `mass` of 0 passes as a number and is then reported for not being
  // above 0.
  const size_t before = report.out ? report.out->size() : 0;
  ValueCheck(context, report)
      .check(field.type, field.type.kind, value, fmt::format("field `{}` of {}", field.name, cls.name), where);
  if (!report.out || report.out->size() == before) checkBounds(cls, field, value, where, report);
}

}  // namespace engine::files
