// Steps and checks on scene objects: commands, moving and showing objects,
// their flags, transforms, components and script fields.
#include <fmt/format.h>

#include "engine/core/field_json.h"
#include "engine/project/field_kinds.h"
#include "scenario/scenario.h"
#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"
#include "host/physics.h"

namespace engine {

namespace {

using nlohmann::json;

// Runs commands on scene objects, changes their state, and compares that state with what a
// scenario expects. Readers check the shape of the JSON first; the deliver and check functions
// then look objects up by path and convert values without testing their types again. A step
// reports trouble by returning a message, with an empty string for success, while a check reports
// through the run and can go on to the next object. The tables at the end join these functions to
// their keys.
void readCall(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"call", "script", "command", "arg", "frames"});
  r.text(s, "call", where);
  r.text(s, "script", where);
  r.text(s, "command", where);
  // `arg` may be left out, but null, arrays and objects are refused. Whether the value suits the
  // command can be told only at delivery, once the command is found.
  if (s.contains("arg") && !s["arg"].is_boolean() && !s["arg"].is_number() && !s["arg"].is_string())
    r.problem(where + ".arg", "expects a bool, a number or a text");
}

// The step's argument as the command's argument type, or what is wrong with it.
std::string commandArgument(const json& s, const host::CommandDescription& cmd, host::FieldValue& arg) {
  // An argument given to a command that takes none is an error, not ignored.
  if (!cmd.argument) return s.contains("arg") ? fmt::format("command `{}` takes no argument", cmd.name) : "";
  if (!s.contains("arg")) return fmt::format("command `{}` takes an argument, none given", cmd.name);
  const json& a = s["arg"];
  // The registry gives commands only the kinds that have an argument form.
  const FieldKindRow& kind = fieldKind(*cmd.argument);
  // The fit test comes before the read below, so a value of the wrong kind gives a message and is
  // never converted.
  if (!kind.argument.fits(a)) return fmt::format("expected {} argument", kind.argument.noun);
  // The read takes resolvers for objects and assets; these default-built ones are shared by all
  // calls.
  static const ObjectResolver noObjects;
  static const AssetResolver noAssets;
  // Only the kind is filled in; the other parts of the type keep their defaults.
  host::FieldType type;
  type.kind = kind.kind;
  arg = kind.read(type, a, {noObjects, noAssets});
  return {};
}

std::string deliverCall(const json& s, ScenarioRun& run) {
  const std::string path = s["call"], script = s["script"], command = s["command"];
  EngineObject* o = run.world.scene().findPath(path);
  if (!o) return fmt::format("expected an object \"{}\" to call, found none", path);
  // The first component of the named class decides the result. If it lacks the command, the step
  // fails without trying a second component of that class.
  for (ComponentRecord* r : o->records()) {
    if (r->cls->name != script) continue;
    const host::CommandDescription* cmd = r->cls->command(command);
    if (!cmd) return fmt::format("expected {} to have a command `{}`, it has none", script, command);
    host::FieldValue arg;
    // Any argument problem returns before the command runs.
    if (auto problem = commandArgument(s, *cmd, arg); !problem.empty()) return problem;
    // A null pointer tells the command that it has no argument. Otherwise the pointer refers to
    // the local `arg`, which lives until this function returns.
    run.world.runCommand(*r->component, *cmd, cmd->argument ? &arg : nullptr);
    return {};
  }
  return fmt::format("expected a {} on \"{}\", found none", script, path);
}

void readSet(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"set", "position", "rotation", "active", "velocity", "frames"});
  r.text(s, "set", where);
  if (s.contains("position")) r.vec3(s["position"], where + ".position");
  if (s.contains("rotation")) r.vec3(s["rotation"], where + ".rotation");
  if (s.contains("velocity")) r.vec3(s["velocity"], where + ".velocity");
  if (s.contains("active") && !s["active"].is_boolean()) r.problem(where + ".active", "expects true or false");
  // Without this, a step with just a path would be accepted and change nothing.
  if (!s.contains("position") && !s.contains("rotation") && !s.contains("active") && !s.contains("velocity"))
    r.problem(where, "`set` needs at least one of `position`, `rotation`, `active` and `velocity`");
}

std::string deliverSet(const json& s, ScenarioRun& run) {
  const std::string path = s["set"];
  EngineObject* o = run.world.scene().findPath(path);
  if (!o) return fmt::format("expected an object \"{}\" to set, found none", path);
  if (s.contains("position")) o->setPosition(vec3FromJson(s["position"]));
  // The scenario gives Euler angles, which are turned into a quaternion before they are set.
  if (s.contains("rotation")) o->setRotation(host::quatFromEuler(vec3FromJson(s["rotation"])));
  if (s.contains("active")) o->setActive(s["active"].get<bool>());
  if (s.contains("velocity")) {
    // The body is looked up last, so if it is missing the step fails with any position, rotation
    // and active flag already applied.
    auto body = o->component<host::RigidBody>();
    if (!body) return fmt::format("expected a RigidBody on \"{}\" to set its velocity, found none", path);
    body->setVelocity(vec3FromJson(s["velocity"]));
  }
  return {};
}

bool isBool(const json& x) { return x.is_boolean(); }

json vec3Json(host::Vec3 v) { return json::array({v.x, v.y, v.z}); }

void checkActive(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    // A null object is skipped, and the loop goes on, so one bad path does not hide the results
    // for the others.
    EngineObject* o = run.object("active", path);
    if (o && o->activeSelf() != want.get<bool>())
      run.fail(fmt::format("active: expected \"{}\" {}, found {}", path, want.get<bool>() ? "active" : "inactive",
                           o->activeSelf() ? "active" : "inactive"));
  }
}

void checkExists(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    // Looks the path up directly instead of through run.object, because a missing object is a
    // valid outcome here: `false` passes when nothing is found.
    const bool exists = run.world.scene().findPath(path) != nullptr;
    if (exists != want.get<bool>())
      run.fail(fmt::format("exists: expected \"{}\" to {}exist, found it {}", path, want.get<bool>() ? "" : "not ",
                           exists ? "exists" : "missing"));
  }
}

// A check that compares a value read off each named object.
template <json (*read)(EngineObject&)>
void checkEach(std::string_view name, const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items())
    if (EngineObject* o = run.object(name, path)) run.compare(name, path, want, read(*o));
}

// A plain function, so that it can be the template argument of checkEach.
json scaleOf(EngineObject& o) { return vec3Json(o.localScale()); }

void readEnabled(const json& v, const std::string& at, ScenarioReader& r) {
  // A size of 2 with both names present also rules out extra members.
  r.mapOf(v, at, [](const json& x) { return x.is_object() && x.size() == 2 && x.contains("component") && x["component"].is_string() &&
                                          x.contains("value") && x["value"].is_boolean(); },
          "{\"component\": TYPE, \"value\": BOOL}");
}

void checkEnabled(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("enabled", path);
    if (!o) continue;
    const std::string type = want["component"].get<std::string>();
    host::Component* c = nullptr;
    // Takes the first component with that class name; later ones of the same type are not looked
    // at. If there is none the check fails, even when the expected value is `false`.
    for (auto* candidate : o->components())
      if (candidate->className() == type) {
        c = candidate;
        break;
      }
    if (!c) run.fail(fmt::format("enabled: expected a {} on \"{}\", found none", type, path));
    else if (c->enabled() != want["value"].get<bool>())
      run.fail(fmt::format("enabled: expected the {} on \"{}\" {}, found it {}", type, path,
                           want["value"].get<bool>() ? "enabled" : "disabled", c->enabled() ? "enabled" : "disabled"));
  }
}

void readField(const json& v, const std::string& at, ScenarioReader& r) {
  r.mapOf(v, at,
          [](const json& x) {
            // Tests one field entry; the size of 3 rules out extra members. The outer test accepts
            // a single entry or a list of them.
            auto one = [](const json& f) {
              return f.is_object() && f.size() == 3 && f.contains("script") && f["script"].is_string() && f.contains("name") &&
                     f["name"].is_string() && f.contains("value");
            };
            if (!x.is_array()) return one(x);
            for (auto& f : x)
              if (!one(f)) return false;
            // An empty list is refused, since it would check nothing.
            return !x.empty();
          },
          "{\"script\": CLASS, \"name\": FIELD, \"value\": V}");
}

void checkOneField(ScenarioRun& run, EngineObject& o, const std::string& path, const json& f) {
  const std::string cls = f["script"].get<std::string>(), name = f["name"].get<std::string>();
  for (ComponentRecord* r : o.records()) {
    if (r->cls->name != cls) continue;
    const host::FieldDescription* field = r->cls->field(name);
    if (!field) return run.fail(fmt::format("field: {} has no field `{}`", cls, name));
    // The field is converted to JSON by its declared type, so that both sides can be compared in
    // one form and printed alike on failure.
    const json found = fieldToJson(field->get(*r->component), field->type);
    if (!sameWithinTolerance(f["value"], found))
      run.fail(fmt::format("field: expected {}.{} on \"{}\" = {}, found {}", cls, name, path, f["value"].dump(), found.dump()));
    // Ends at the first component of the class, whether or not the value matched. The failure
    // after the loop is therefore reached only when no component has that class.
    return;
  }
  run.fail(fmt::format("field: expected a {} on \"{}\", found none", cls, path));
}

void checkField(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("field", path);
    if (!o) continue;
    // Wraps a single entry in a one-element list so both forms share the loop. Either way the loop
    // runs over a temporary copy, which lives until the loop ends.
    for (const json& f : want.is_array() ? want : json::array({want})) checkOneField(run, *o, path, f);
  }
}

// Neither step has an input function; both act on the world through deliver.
const StepKind kObjectSteps[] = {
    {.key = "call", .read = readCall, .deliver = deliverCall},
    {.key = "set", .read = readSet, .deliver = deliverSet},
};

const CheckKind kObjectChecks[] = {
    {"active", [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, isBool, "true or false"); }, checkActive},
    {"exists", [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, isBool, "true or false"); }, checkExists},
    {"scale", [](const json& v, const std::string& at, ScenarioReader& r) { r.mapOf(v, at, isVec3Json, "[x, y, z]"); },
     [](const json& v, ScenarioRun& run) { checkEach<scaleOf>("scale", v, run); }},
    {"enabled", readEnabled, checkEnabled},
    {"field", readField, checkField},
    {"positions",
     [](const json& v, const std::string& at, ScenarioReader& r) {
       // Takes one digest for the whole scene, not a map of paths like the other checks here.
       if (!isDigestJson(v)) r.problem(at, "expects a digest of eight hex digits");
     },
     [](const json& v, ScenarioRun& run) {
       // The digests are compared as text, so a mismatch tells that some position differs but not
       // which object moved.
       const std::string found = digestText(positionDigest(run.world));
       if (found != v.get<std::string>())
         run.fail(fmt::format("positions: expected the digest {} of every object's position, found {}", v.get<std::string>(), found));
     }},
};

}  // namespace

std::span<const StepKind> objectSteps() { return kObjectSteps; }
std::span<const CheckKind> objectChecks() { return kObjectChecks; }

}  // namespace engine
