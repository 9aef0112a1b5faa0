#pragma once
// The set-up the engine benchmarks share: a started world of one scene, with
// the store in memory.
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/project/loader.h"
#include "memory_store.h"

namespace bench {

inline std::unique_ptr<engine::World> startWorld(engine::SceneDesc scene, const host::ScriptRegistry& registry,
                                                 MemoryStore& prefs, engine::GameLog& log, float fixedDelta,
                                                 const nlohmann::json& assets = nlohmann::json::object()) {
  auto read = engine::parseAssetDescriptions(assets, "bench assets");
  if (!read.ok()) throw std::invalid_argument(read.problems.front().formatted());
  engine::WorldOptions options;
  options.project.name = "bench";
  options.project.fixedTimestep = fixedDelta;
  options.project.sceneNames = {scene.name};
  options.project.scenes.resize(1);
  options.project.assets = std::move(*read.value);
  options.scenes.push_back(std::move(scene));
  options.registry = &registry;
  options.prefs = &prefs;
  options.log = &log;
  auto world = std::make_unique<engine::World>(std::move(options));
  world->start(0);
  return world;
}

// A component of class `cls` with the fields given, as a scene file writes them.
inline engine::ComponentDesc component(const host::ScriptRegistry& registry, const char* cls,
                                       nlohmann::json fields = nlohmann::json::object()) {
  engine::ComponentDesc c;
  c.cls = registry.find(cls);
  for (auto& [k, v] : fields.items()) c.fields.emplace_back(c.cls->field(k), v);
  return c;
}

inline engine::ObjectDesc object(const char* name, host::Vec3 at, std::vector<engine::ComponentDesc> components,
                                 int32_t layer = 0) {
  engine::ObjectDesc o;
  o.name = name;
  o.position = at;
  o.layer = layer;
  o.components = std::move(components);
  return o;
}

}  // namespace bench
