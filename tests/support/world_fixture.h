#pragma once
// Builds a world from scenes described in code, with an in-memory store,
// and small scripts that write what happens to them into the log.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/project/loader.h"
#include "support/memory_store.h"
#include "support/test_scripts.h"

namespace enginetest {

using testsupport::MemoryStore;

class WorldFixture : public ::testing::Test {
 public:
  WorldFixture() { registerTestScripts(registry); }

  engine::ComponentDesc component(const std::string& cls, nlohmann::json fields = nlohmann::json::object()) {
    engine::ComponentDesc c;
    c.cls = registry.find(cls);
    EXPECT_NE(c.cls, nullptr) << cls;
    for (auto& [k, v] : fields.items()) {
      const host::FieldDescription* f = c.cls->field(k);
      EXPECT_NE(f, nullptr) << cls << "." << k;
      c.fields.emplace_back(f, v);
    }
    return c;
  }
  engine::ComponentDesc recorder(const std::string& label, bool everyFrame = false) {
    return component("Recorder", {{"label", label}, {"everyFrame", everyFrame}});
  }
  static engine::ObjectDesc object(std::string name, std::vector<engine::ComponentDesc> components = {},
                                   std::vector<engine::ObjectDesc> children = {}) {
    engine::ObjectDesc o;
    o.name = std::move(name);
    o.components = std::move(components);
    o.children = std::move(children);
    return o;
  }
  static engine::SceneDesc scene(std::string name, std::vector<engine::ObjectDesc> roots) {
    return engine::SceneDesc{std::move(name), "", std::move(roots)};
  }

  // Starts a world on the first of `scenes`.
  void start(std::vector<engine::SceneDesc> scenes, int32_t first = 0) {
    engine::WorldOptions o;
    o.project.fixedTimestep = fixedTimestep;
    o.project.name = "test";
    o.project.qualityLevels = qualityLevels;
    for (auto& s : scenes) o.project.sceneNames.push_back(s.name);
    o.project.scenes.resize(scenes.size());
    o.project.templates = templates;
    o.project.assets = assetDescs(assets);
    o.saveFiles = saveFiles;
    o.dataDir = dataDir;
    o.scenes = std::move(scenes);
    o.registry = &registry;
    o.prefs = &prefs;
    o.flushPrefs = [this] { ++prefs.flushes; };
    o.log = &log;
    o.note = [this](const std::string& n) { notes.push_back(n); };
    configure(o);
    world = std::make_unique<engine::World>(std::move(o));
    world->start(first);
  }
  // `assets` as the project reader describes it; a problem in it fails the test.
  static engine::AssetDescs assetDescs(const nlohmann::json& assets) {
    auto read = engine::parseAssetDescriptions(assets, "test assets");
    for (const auto& p : read.problems) ADD_FAILURE() << p.formatted();
    return read.ok() ? std::move(*read.value) : engine::AssetDescs{};
  }
  // A subclass adds services to the world here (an ad network, say).
  virtual void configure(engine::WorldOptions&) {}

  void frames(int n, const engine::FrameInput& in = {}) {
    for (int i = 0; i < n; ++i) world->frame(static_cast<double>(fixedTimestep), in);
  }

  // Log lines written since the last call.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (size_t i = mark_; i < log.lines().size(); ++i) out.push_back(log.lines()[i].formatted());
    mark_ = log.lines().size();
    return out;
  }

  // Runs a command of the first script of class `cls` on the object at `path`.
  void command(std::string_view path, const std::string& cls, const std::string& name, host::FieldValue arg = {}) {
    for (auto* c : at(path).components())
      if (c->className() == cls) {
        const host::CommandDescription* d = registry.find(cls)->command(name);
        ASSERT_NE(d, nullptr) << name;
        world->runCommand(*c, *d, d->argument ? &arg : nullptr);
        return;
      }
    FAIL() << "no " << cls << " on " << path;
  }

  engine::EngineObject& at(std::string_view path) {
    engine::EngineObject* o = world->scene().findPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& script(std::string_view path) {
    auto ref = at(path).component<T>();
    if (!ref) throw std::runtime_error("no script on " + std::string(path));
    return *ref;
  }

  host::ScriptRegistry registry;
  engine::GameLog log;
  MemoryStore prefs;
  std::map<std::string, engine::ObjectDesc> templates;
  nlohmann::json assets = nlohmann::json::object();  // the project's assets (mixers, clips)
  host::SaveFiles* saveFiles = nullptr;
  std::string dataDir = "/data";
  std::vector<std::string> notes;
  float fixedTimestep = 1.0f / 60.0f;  // one physics step per frame
  std::vector<std::string> qualityLevels{"Low", "Medium", "High"};
  std::unique_ptr<engine::World> world;

 private:
  size_t mark_ = 0;
};

}  // namespace enginetest
