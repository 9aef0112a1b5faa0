#pragma once
// The scene tree: the objects of the active scene and of the survivors, in
// scene order; finding, copying and destroying them; the destructions and
// the scene load waiting for the end of the frame. It runs the lifecycle
// moments (creation, enabling, disabling, destruction) as objects come, go
// and change, and tells the dispatch lists and the physics server when the
// tree's components change.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/slot_pool.h"
#include "engine/project/scene_desc.h"
#include "host/services.h"
#include "host/registry.h"

namespace engine {

class Dispatch;
class PhysicsServer;

// What the tree works with; the world owns all of it.
struct SceneTreeParts {
  const ProjectDesc& project;
  std::vector<SceneDesc>& scenes;  // parallel to project.scenes
  // When set, a scene's objects are dropped from `scenes` once built and
  // read again from its file, checked with this registry, at its next load.
  const host::ScriptRegistry* reread;
  GameLog& log;
  const std::function<void(const std::string&)>& note;  // the engine's own notes
  host::Host& host;
  SlotPool& slots;
  RoutineScheduler& routines;
  ProjectAssets& assets;
  Dispatch& dispatch;
  PhysicsServer& physics;
};

class SceneTree final : public host::Scenes {
 public:
  explicit SceneTree(SceneTreeParts parts) : p_(parts) {}
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // host::Scenes
  int32_t activeSceneIndex() const override { return sceneIndex_; }
  std::string activeSceneName() const override;
  int32_t sceneCount() const override { return static_cast<int32_t>(p_.scenes.size()); }
  void load(int32_t sceneIndex) override;
  void load(std::string_view sceneName) override;
  void surviveSceneLoads(host::SceneObject& root) override;
  host::Ref<host::SceneObject> find(std::string_view nameOrPath) const override;
  host::Ref<host::SceneObject> copy(const host::TemplateRef& original, host::Vec3 position, host::Quat rotation,
                                    host::Ref<host::SceneObject> parent) override;
  host::Ref<host::SceneObject> copy(const host::SceneObject& original, host::Ref<host::SceneObject> parent) override;
  void destroy(host::SceneObject& object) override;
  void destroy(host::Component& component) override;
  host::Ref<host::Camera> mainCamera() const override;
  void setEnabled(host::Component& component, bool enabled) override;

  // The build index of the scene with this name.
  std::optional<int32_t> sceneIndexOf(std::string_view sceneName) const;
  // Object by path ("A/B/C") from the roots of the survivors and the active
  // scene, inactive ones included; the first match in scene order wins.
  EngineObject* findPath(std::string_view path) const;
  // Roots in scene order: survivors first, then the active scene.
  std::vector<EngineObject*> roots() const;
  // Creates an object tree from a description under `parent` (null: a root
  // of the active scene); creation and enabling run at once.
  EngineObject* instantiate(const ObjectDesc& desc, EngineObject* parent,
                            std::optional<std::pair<host::Vec3, host::Quat>> worldPose = std::nullopt);
  // Every scene load requested so far, by index, in order; when several
  // are requested in one frame only the last is carried out.
  const std::vector<int32_t>& loadRequests() const { return loadRequests_; }

  // The world's checkpoints: the destructions requested so far take effect;
  // a requested scene load completes (objects marked to survive stay).
  void flushDestructions();
  bool completePendingLoad();
  // The scene descriptions were replaced by ones just read and checked: the
  // next load of each builds from them instead of reading its file again.
  void scenesReplaced() { dropped_.clear(); }
  // Replaces the active scene at once; false, with an error line for each
  // problem, when its file no longer reads (the active scene then stays).
  bool loadNow(int32_t sceneIndex);
  // Disables, then destroys, every script (the run ends).
  void teardownAll();

  // Called by EngineObject.
  GameLog& log() const { return p_.log; }
  void refreshActivation(EngineObject& object);
  void moved();
  void reparent(EngineObject& object, EngineObject* newParent);

 private:
  EngineObject& newObject(EngineObject* parent);
  using Built = std::vector<std::pair<EngineObject*, const ObjectDesc*>>;
  EngineObject& buildTree(const ObjectDesc& desc, EngineObject* parent, Built& made);
  void fillFields(const Built& made, const std::vector<EngineObject*>& pathRoots);
  ComponentRecord& addComponent(EngineObject& object, const host::ClassDescription& cls);
  void bringToLife(EngineObject& root);
  void updateLiveness(EngineObject& object, bool stopRoutinesOnDeactivate);
  void setLive(ComponentRecord& r, bool live);
  void teardown(EngineObject& object);
  void freeTree(EngineObject& object);
  void detach(EngineObject& object);
  void destroyComponentNow(ComponentRecord& record);
  // The tree's components or their order changed.
  void structureChanged();
  template <class F>
  void call(ComponentRecord& r, const char* moment, F&& f);

  SceneTreeParts p_;
  std::vector<std::unique_ptr<EngineObject>> objects_;  // each at its `index`
  std::vector<EngineObject*> survivorRoots_;
  std::vector<EngineObject*> sceneRoots_;
  int32_t sceneIndex_ = -1;
  std::vector<host::Ref<host::SceneObject>> pendingDestroy_;
  std::vector<host::Ref<host::Component>> pendingComponentDestroy_;
  std::optional<int32_t> pendingLoad_;
  std::vector<int32_t> loadRequests_;
  uint64_t nextComponentId_ = 1;
  std::vector<bool> dropped_;  // by scene index: its objects are to be read again
};

}  // namespace engine
