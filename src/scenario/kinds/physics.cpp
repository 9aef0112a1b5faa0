// Scenario steps and checks of transforms and rigid bodies: objects moved at
// a velocity over frames, positions, rotations and body velocities (exact or
// within a distance or angle), parents and how many objects a path matches.
#include <cmath>

#include <fmt/format.h>

#include "scenario/scenario_kinds.h"
#include "engine/core/world.h"
#include "host/physics.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr double kAngleTolerance = 0.01;  // degrees, for a plain [x, y, z] rotation

// Adding 0 turns -0 into 0 for display.
json toJson(host::Vec3 v) { return json::array({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}); }

void readMove(const json& s, const std::string& where, ScenarioReader& r) {
  r.allowOnly(s, where, {"move", "velocity", "frames"});
  r.text(s, "move", where);
  if (s.contains("velocity")) r.vec3(s["velocity"], where + ".velocity");
  else r.problem(where, "`move` needs `velocity` [x, y, z] in units per second");
}

// The object found in the first frame moves in world space by the velocity
// times each frame's scaled time, wherever it is in the hierarchy meanwhile.
std::string deliverMove(const json& s, int32_t index, ScenarioRun& run) {
  if (index == 0) {
    run.moving = host::Ref<host::SceneObject>(run.world.scene().findPath(s["move"].get<std::string>()));
    if (!run.moving) return fmt::format("expected an object \"{}\" to move, found none", s["move"].get<std::string>());
  }
  if (run.moving) run.moving->transform().translate(vec3FromJson(s["velocity"]) * run.world.clock().frameDelta(), host::Space::World);
  return {};
}

// [x, y, z] or {"value": [x, y, z], "within": D}.
bool isExpectedVec3(const json& v) {
  return isVec3Json(v) || (v.is_object() && v.size() == 2 && v.contains("value") && isVec3Json(v["value"]) && v.contains("within") &&
                       v["within"].is_number() && v["within"].get<double>() >= 0);
}

void readVectors(const json& v, const std::string& at, ScenarioReader& r) {
  r.mapOf(v, at, isExpectedVec3, "[x, y, z] or {\"value\": [x, y, z], \"within\": D}");
}

// Fails unless `found` is the expected vector: within 1e-4 on each axis, or
// within the given distance.
void compareVector(std::string_view check, const std::string& path, const json& want, host::Vec3 found, ScenarioRun& run) {
  if (!want.is_object()) return run.compare(check, path, want, toJson(found));
  const double off = glm::length(found - vec3FromJson(want["value"]));
  if (off > want["within"].get<double>())
    run.fail(fmt::format("{}: expected \"{}\" {} within {}, found {} ({:.4g} away)", check, path, want["value"].dump(),
                         want["within"].dump(), toJson(found).dump(), off));
}

void checkPosition(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items())
    if (EngineObject* o = run.object("position", path)) compareVector("position", path, want, o->position(), run);
}

void checkVelocity(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("velocity", path);
    if (!o) continue;
    auto body = o->component<host::RigidBody>();
    if (!body) run.fail(fmt::format("velocity: expected a RigidBody on \"{}\", found none", path));
    else compareVector("velocity", path, want, body->velocity(), run);
  }
}

// The angle between two rotations in degrees. An acos of the dot product
// loses all precision near 0, so it comes from the chord between the unit
// quaternions, in double: the quaternions lie 2·atan2(|p - q|, |p + q|)
// apart on the sphere, and a rotation turns twice that angle. q and -q are
// the same rotation.
double degreesBetween(host::Quat a, host::Quat b) {
  const glm::dquat p = glm::normalize(glm::dquat(a));
  glm::dquat q = glm::normalize(glm::dquat(b));
  if (glm::dot(p, q) < 0) q = -q;
  return glm::degrees(4.0 * std::atan2(glm::length(p - q), glm::length(p + q)));
}

// Rotations compare by the angle between them, whatever Euler angles name them.
void checkRotation(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("rotation", path);
    if (!o) continue;
    const bool within = want.is_object();
    const host::Quat expected = host::quatFromEuler(vec3FromJson(within ? want["value"] : want));
    const double off = degreesBetween(o->rotation(), expected);
    if (off > (within ? want["within"].get<double>() : kAngleTolerance))
      run.fail(fmt::format("rotation: expected \"{}\" {}{}, found {} ({:.4g}° away)", path, (within ? want["value"] : want).dump(),
                           within ? " within " + want["within"].dump() + "°" : "", toJson(o->eulerAngles()).dump(), off));
  }
}

void readParent(const json& v, const std::string& at, ScenarioReader& r) {
  r.mapOf(v, at, [](const json& x) { return x.is_null() || (x.is_string() && !x.get<std::string>().empty()); },
          "the parent's path or null");
}

void checkParent(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    EngineObject* o = run.object("parent", path);
    if (!o) continue;
    const json found = o->parentObject() ? json(pathOf(*o->parentObject())) : json(nullptr);
    if (found != want)
      run.fail(fmt::format("parent: expected \"{}\" under {}, found it under {}", path, want.is_null() ? "no parent" : want.dump(),
                           found.is_null() ? "no parent" : found.dump()));
  }
}

// Objects at `path` under `candidates`, inactive ones included.
int32_t countAt(const std::vector<EngineObject*>& candidates, std::string_view path) {
  const size_t slash = path.find('/');
  int32_t n = 0;
  for (EngineObject* o : candidates)
    if (o->name() == path.substr(0, slash))
      n += slash == std::string_view::npos ? 1 : countAt(o->childObjects(), path.substr(slash + 1));
  return n;
}

void readCount(const json& v, const std::string& at, ScenarioReader& r) {
  r.mapOf(v, at, [](const json& x) { return isInt32Json(x) && x.get<int64_t>() >= 0; },
          "a whole number of at least 0");
}

void checkCount(const json& v, ScenarioRun& run) {
  for (auto& [path, want] : v.items()) {
    const int32_t found = countAt(run.world.scene().roots(), path);
    if (found != want.get<int32_t>())
      run.fail(fmt::format("count: expected {} at \"{}\", found {}", want.get<int32_t>(), path, found));
  }
}

const StepKind kPhysicsSteps[] = {
    {.key = "move", .read = readMove, .deliverEach = deliverMove},
};

const CheckKind kPhysicsChecks[] = {
    {"position", readVectors, checkPosition},
    {"rotation", readVectors, checkRotation},
    {"velocity", readVectors, checkVelocity},
    {"parent", readParent, checkParent},
    {"count", readCount, checkCount},
};

}  // namespace

std::span<const StepKind> physicsSteps() { return kPhysicsSteps; }
std::span<const CheckKind> physicsChecks() { return kPhysicsChecks; }

}  // namespace engine
