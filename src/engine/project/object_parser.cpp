/*
 * Checks an object description and builds an ObjectDesc from it in the same pass. object() reads
 * the plain members, recurses into `children` and passes each component to component(), which
 * finds the class and passes each value to field(). Problems go to the shared reporter and reading
 * continues where it can, so the returned description may be partial. Callers learn of failure
 * only from the reporter's list, which must be examined before the result is used.
 */
#include "engine/project/object_parser.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/project/json_numbers.h"

namespace engine::files {

namespace {

// Used only for messages, as the list of valid members and the source of suggestions. The branches
// in object() decide what is accepted, so a member added there belongs here too.
const std::vector<std::string> kObjectMembers = {"name",     "tag",   "layer",      "active",  "position",
                                                 "rotation", "scale", "components", "children"};

// Holds references only, so the context and reporter must outlive it; parseObject creates one for
// a single call.
class ObjectParser {
 public:
  ObjectParser(CheckContext& context, const Reporter& report) : context_(context), report_(report) {}

  ObjectDesc object(const Json& j, const std::string& where, size_t depth) {
    ObjectDesc desc;
    if (!j.is_object()) {
      report_.add(where, "an object description must be a JSON object, found " + describeJson(j));
      return desc;
    }
    // The root has depth 0, so depth 128 is read and 129 refused, the same cut the outline makes.
    // Returning here is what ends the recursion on overly deep input.
    if (depth > kMaxOutlineDepth) {
      report_.add(where, fmt::format("objects nest deeper than {} levels", kMaxOutlineDepth));
      return desc;
    }
    for (const auto& name : context_.takeDuplicates(j))
      report_.add(where, fmt::format("member `{}` appears more than once", name));
    if (!j.contains("name")) report_.add(where, "missing required member `name` (a string)");

    for (const auto& [key, v] : j.items()) {
      // The init-captures are needed because C++17 does not let a lambda capture structured
      // bindings directly.
      const auto wrong = [&, &key = key, &v = v](const std::string& expected) {
        report_.add(where, fmt::format("`{}` must be {}, found {}", key, expected, describeJson(v)));
      };
      if (key == "name") {
        if (v.is_string()) desc.name = v.get<std::string>();
        else wrong("a string");
      } else if (key == "tag") {
        if (v.is_string()) desc.tag = v.get<std::string>();
        else wrong("a string");
      } else if (key == "layer") {
        // readInt32 leaves the layer alone when it fails, but 40 is a valid int32 and gets stored
        // before the range test refuses it, hence the reset to 0. A layer written as 3.0 is
        // refused too, being a float in JSON.
        if (readInt32(v, desc.layer) != IntReading::Ok || desc.layer < 0 || desc.layer > 31) {
          desc.layer = 0;
          wrong("an integer from 0 to 31");
        }
      } else if (key == "active") {
        if (v.is_boolean()) desc.active = v.get<bool>();
        else wrong("true or false");
      } else if (key == "position" || key == "rotation" || key == "scale") {
        host::Vec3& target = key == "position" ? desc.position : key == "rotation" ? desc.rotation : desc.scale;
        // The target is written only when all three numbers are good, so a refused array leaves
        // the default vector whole.
        const bool read = readVector<3>(v, target);
        // Picks the more helpful message: [1, 1e39, 2] holds only numbers, one of them too large
        // for a float, while [1, "x", 2] has the wrong shape.
        if (!read && holdsNumberBeyondFloats(v))
          report_.add(where, fmt::format("`{}` holds a number out of the 32-bit float range", key));
        else if (!read)
          wrong("an array of 3 numbers");
      } else if (key == "components") {
        if (!v.is_array()) wrong("an array of components");
        else
          for (size_t i = 0; i < v.size(); ++i) component(v[i], i, where, desc);
      } else if (key == "children") {
        if (!v.is_array()) wrong("an array of object descriptions");
        else
          for (size_t i = 0; i < v.size(); ++i)
            desc.children.push_back(object(v[i], objectWhere(where, v[i], i, "children"), depth + 1));
      } else {
        report_.add(where, fmt::format("unknown member `{}`{}; an object has {}", key, suggestion(key, kObjectMembers),
                                       quotedList(kObjectMembers)));
      }
    }
    // Has to wait until every member is read, since a RigidBody may be listed after the
    // CharacterMotor that needs it.
    checkCompanions(desc, where);
    return desc;
  }

 private:
  // Components that work only beside another on the same object.
  void checkCompanions(const ObjectDesc& desc, const std::string& where) {
    // `cls` can be dereferenced without a test because component() adds an entry only after its
    // class was found.
    const auto has = [&](std::string_view name) {
      return std::any_of(desc.components.begin(), desc.components.end(), [&](const ComponentDesc& c) { return c.cls->name == name; });
    };
    if (has("CharacterMotor") && !has("RigidBody"))
      report_.add(where, "CharacterMotor has no RigidBody on its object to move; add one beside it");
  }

  // Adds to `owner` only when the type names a known class and `fields`, if present, is an object.
  // A refused component leaves no gap, so positions in `owner.components` can differ from `index`,
  // which counts entries in the JSON.
  void component(const Json& j, size_t index, const std::string& objectWhere, ObjectDesc& owner) {
    std::string where = fmt::format("{} component {}", objectWhere, index);
    if (!j.is_object()) {
      report_.add(where, "a component must be a JSON object {\"type\": CLASS, ...}, found " + describeJson(j));
      return;
    }
    // Taken at once but reported later, because the wording depends on whether the class turns out
    // to be known. Each way out of the type and class checks calls reportRepeated once.
    const auto repeated = context_.takeDuplicates(j);
    // Captures `where` by reference, so a call made after the class name is appended reports the
    // longer place.
    const auto reportRepeated = [&](const std::string& className) {
      for (const auto& name : repeated) {
        // Without a known class a repeat can only be called a member. With one, a repeated `speed`
        // is reported as a field at its own place, while `type` and `fields` remain members of the
        // component.
        if (className.empty() || name == "type" || name == "fields")
          report_.add(where, fmt::format("member `{}` appears more than once", name));
        else
          report_.add(where + "." + name, fmt::format("field `{}` of {} is set more than once", name, className));
      }
    };
    const auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
      reportRepeated("");
      report_.add(where, type == j.end() ? "missing `type` (the class name)"
                                         : "`type` must be a class name (a string), found " + describeJson(*type));
      return;
    }
    const auto className = type->get<std::string>();
    const host::ClassDescription* cls = context_.registry.find(className);
    if (!cls) {
      reportRepeated("");
      std::vector<std::string> names;
      for (const auto& [n, c] : context_.registry.classes()) names.push_back(n);
      report_.add(where, fmt::format("unknown class `{}`{}", className, suggestion(className, names)));
      return;
    }
    where += " (" + className + ")";
    reportRepeated(className);

    ComponentDesc desc;
    // Only the pointer is kept, so the class description has to stay alive as long as the
    // ObjectDesc is in use.
    desc.cls = cls;
    const auto nested = j.find("fields");
    if (nested != j.end()) {
      std::vector<std::string> inlined;
      for (const auto& [key, v] : j.items())
        if (key != "type" && key != "fields") inlined.push_back(key);
      // Inline members beside `fields` are named in one problem and not read; the contents of
      // `fields` are still checked, so their problems show up in the same run.
      if (!inlined.empty())
        report_.add(where, fmt::format("mixes the `fields` form with inline members {}; with `fields`, every field "
                                       "goes inside it",
                                       quotedList(inlined)));
      if (!nested->is_object()) {
        report_.add(where, "`fields` must be an object of field values, found " + describeJson(*nested));
        return;
      }
      // `fields` is a JSON object of its own, so its repeats are separate from those taken for the
      // component above.
      for (const auto& name : context_.takeDuplicates(*nested))
        report_.add(where + "." + name, fmt::format("field `{}` of {} is set more than once", name, className));
      for (const auto& [key, v] : nested->items()) field(*cls, key, v, where, desc);
    } else {
      for (const auto& [key, v] : j.items())
        if (key != "type") field(*cls, key, v, where, desc);
    }
    // The component is kept even if some of its fields were refused; those are missing from
    // `desc.fields` and have been reported.
    owner.components.push_back(std::move(desc));
  }

  void field(const host::ClassDescription& cls, const std::string& name, const Json& v, const std::string& where,
             ComponentDesc& desc) {
    const std::string fieldWhere = where + "." + name;
    const host::FieldDescription* field = cls.field(name);
    if (!field) {
      std::vector<std::string> names;
      for (const auto& f : cls.fields) names.push_back(f.name);
      report_.add(fieldWhere, fmt::format("class {} has no field `{}`{}; {}", cls.name, name, suggestion(name, names),
                                          names.empty() ? "it has no fields" : "its fields are " + quotedList(names)));
      return;
    }
    if (field->state) {
      report_.add(fieldWhere, fmt::format("`{}` is state of {}, which scene data cannot set", name, cls.name));
      return;
    }
    // Success is judged by whether the list grew during checkField, so that function has to report
    // every value it refuses. An accepted value is copied into a plain nlohmann::json, which no
    // longer depends on the source document but sorts the members of any object by key.
    const size_t before = report_.out->size();
    checkField(cls, *field, v, fieldWhere, context_, report_);
    if (report_.out->size() == before) desc.fields.emplace_back(field, nlohmann::json(v));
  }

  CheckContext& context_;
  const Reporter& report_;
};

}  // namespace

ObjectDesc parseObject(const Json& object, const std::string& where, CheckContext& context, const Reporter& report) {
  return ObjectParser(context, report).object(object, where, 0);
}

// Under `Level`, a child named `Door` gives `Level/Door`, and a third child without a string name
// gives `Level/children[2]`. With an empty parent the segment stands alone. Siblings sharing a
// name get the same place, so it serves messages and is no unique key.
std::string objectWhere(const std::string& parent, const Json& object, size_t index, const char* arrayName) {
  const auto name = object.is_object() ? object.find("name") : object.end();
  const std::string segment = object.is_object() && name != object.end() && name->is_string()
                                  ? name->get<std::string>()
                                  : fmt::format("{}[{}]", arrayName, index);
  return parent.empty() ? segment : parent + "/" + segment;
}

}  // namespace engine::files
