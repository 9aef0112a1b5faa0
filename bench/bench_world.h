#pragma once
// The set-up the engine benchmarks share: a started world of one scene, with
// the store in memory.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "memory_store.h"

namespace bench {

inline std::unique_ptr<engine::World> startWorld(engine::SceneDesc scene, const host::ScriptRegistry& registry,
                                                 MemoryStore& prefs, engine::GameLog& log, float fixedStep,
                                                 nlohmann::json assets = {}) {
  engine::WorldOptions options;
  options.project.name = "bench";
  options.project.fixedTimestep = fixedStep;
  options.project.sceneNames = {scene.name};
  options.project.scenes.resize(1);
  options.project.assets = std::move(assets);
  options.scenes.push_back(std::move(scene));
  options.registry = &registry;
  options.prefs = &prefs;
  options.log = &log;
  auto world = std::make_unique<engine::World>(std::move(options));
  world->start(0);
  return world;
}

}  // namespace bench
