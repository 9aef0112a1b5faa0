#pragma once
// The running game: objects of the active scene and of the survivors, the
// frame loop, scene loads and the services scripts call.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/event_journal.h"
#include "engine/project/scene_desc.h"
#include "engine/core/frame_state.h"
#include "engine/core/log.h"
#include "engine/physics/body_world.h"
#include "engine/physics/collision_queries.h"
#include "engine/visibility/render_state.h"
#include "engine/core/routine_scheduler.h"
#include "engine/kits/score_sum/score_sum_kit.h"
#include "engine/core/scene_object.h"
#include "engine/core/slot_pool.h"
#include "host/physics.h"
#include "host/moments.h"
#include "host/registry.h"
#include "host/ui.h"

namespace engine {

struct WorldOptions {
  ProjectDesc project;
  std::vector<SceneDesc> scenes;  // parallel to project.scenes
  const host::ScriptRegistry* registry = nullptr;
  host::PreferenceStore* prefs = nullptr;
  std::function<void()> flushPrefs;  // makes the frame's writes durable
  std::string dataDir;
  GameLog* log = nullptr;
  std::function<void(const std::string&)> note;  // the engine's own notes
  std::function<void(const host::DebugRay&)> debugRay;  // each ray a script draws, as it is drawn
  host::SaveFiles* saveFiles = nullptr;
  host::AdNetwork* ads = nullptr;
  // Deliver what arrived between frames (advertising callbacks and the like),
  // called where the frame delivers events.
  std::vector<std::function<void()>> betweenFrames;
};

class World final : public host::Scenes {
 public:
  explicit World(WorldOptions options);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Loads the first scene at once (creation and enabling run).
  void start(int32_t sceneIndex);
  // Runs one frame of `seconds`; `events` run where the frame delivers
  // events that arrive between frames.
  void frame(double seconds, const FrameInput& input, const std::function<void()>& events = {});
  bool quitRequested() const { return app_.quitRequested(); }
  // Flushes the store one last time.
  void shutdown();

  // host::Scenes
  int32_t activeSceneIndex() const override { return sceneIndex_; }
  std::string activeSceneName() const override;
  int32_t sceneCount() const override { return static_cast<int32_t>(options_.scenes.size()); }
  // The build index of the scene with this name.
  std::optional<int32_t> sceneIndexOf(std::string_view sceneName) const;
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

  // Services for scripts, tests and the scenario runner.
  host::Host& host() { return host_; }
  Clock& clock() { return clock_; }
  AppState& application() { return app_; }
  GameLog& log() { return *options_.log; }
  RoutineScheduler& routines() { return routines_; }
  const ProjectDesc& project() const { return options_.project; }
  const host::ScriptRegistry& registry() const { return *options_.registry; }
  // Object by path ("A/B/C") from the roots of the survivors and the active
  // scene, inactive ones included; the first match in scene order wins.
  EngineObject* findPath(std::string_view path) const;
  // Roots in scene order: survivors first, then the active scene.
  std::vector<EngineObject*> roots() const;
  // Runs a script's command as a control bound to it would.
  void runCommand(host::Component& target, const host::CommandDescription& command, const host::FieldValue* arg);
  // Creates an object tree from a description under `parent` (null: a root
  // of the active scene); creation and enabling run at once.
  EngineObject* instantiate(const ObjectDesc& desc, EngineObject* parent,
                            std::optional<std::pair<host::Vec3, host::Quat>> worldPose = std::nullopt);
  // The user interface, as a finger or mouse uses it: a press goes to the
  // topmost element under the point that takes pointer events; drags and
  // the release go to the element that took the press.
  void pointerDown(host::Vec2 at);
  void pointerDrag(host::Vec2 at);
  void pointerUp(host::Vec2 at);
  // Clicks the object's button; false when it has no enabled, interactable button.
  bool click(EngineObject& object);
  // The element that took the pointer's press and has not been released yet.
  host::Ref<host::SceneObject> pressedElement() const { return pressed_; }
  ProjectAssets& assets() { return assets_; }
  ScoreSumKit& scoreSum() { return scoreSum_; }
  RenderState& rendering() { return render_; }
  EventJournal& events() { return events_; }

  // Every scene load requested so far, by index, in order; when several
  // are requested in one frame only the last is carried out.
  const std::vector<int32_t>& loadRequests() const { return loadRequests_; }

  // Rays scripts drew in this frame, in order.
  const std::vector<host::DebugRay>& debugRays() const { return debugRays_; }

  // Called by EngineObject.
  void refreshActivation(EngineObject& object);
  // A transform changed: casts place the colliders again before they look.
  void markPhysicsDirty() { physicsDirty_ = true; }
  void reparent(EngineObject& object, EngineObject* newParent);

 private:
  class UiService final : public host::Ui {
   public:
    explicit UiService(World& world) : world_(world) {}
    void invoke(const host::CommandBinding& binding, const std::optional<float>& arg) override;
    host::Vec2 screenSize() const override { return world_.options_.project.screenSize; }

   private:
    void invokeOne(const host::CommandBinding& binding, const std::optional<float>& arg);
    World& world_;
  };
  class PhysicsService final : public host::Physics {
   public:
    explicit PhysicsService(World& world) : world_(world) {}
    host::Vec3 gravity() const override { return world_.options_.project.gravity; }
    bool raycast(host::Vec3 origin, host::Vec3 direction, float maxDistance, int32_t layerMask,
                 host::RaycastHit& hit) override;
    bool sphereCast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, int32_t layerMask,
                    host::RaycastHit& hit) override;
    bool lineCast(host::Vec3 from, host::Vec3 to, int32_t layerMask, host::RaycastHit& hit) override;
    void setVelocity(host::RigidBody& body, host::Vec3 velocity) override;
    void drawRay(host::Vec3 origin, host::Vec3 direction, host::Vec4 color) override;

   private:
    World& world_;
  };
  void configurePhysics();
  void stepBodies();
  void placeColliders();
  void deliverTriggerEvents(const std::vector<TriggerEvent>& events);
  void deliverCollisionEvents();
  ComponentRecord* colliderById(uint64_t id) const;
  bool cast(host::Vec3 origin, float radius, host::Vec3 direction, float maxDistance, int32_t layerMask,
            host::RaycastHit& hit);

  EngineObject* elementAt(host::Vec2 at);
  template <class F>
  void toPointerHandlers(EngineObject& element, const char* moment, F&& f);

  // Per moment, the scripts whose class overrides it, in scene order; and,
  // in scene order, the scripts with any frame moment that have not had
  // their first frame. Rebuilt only when the scripts or their order change.
  struct DispatchLists {
    std::array<std::vector<host::SceneScript*>, host::kMomentCount> byMoment;
    std::vector<host::SceneScript*> unstarted;
  };
  // A script's frame state, one byte in the script (Component::frameState).
  static constexpr uint8_t kLive = 1;     // mirrors ComponentRecord::live
  static constexpr uint8_t kStarted = 2;  // its first-frame step has run
  static constexpr uint8_t kHasFirstFrame = 4;  // its class overrides onFirstFrame
  static bool started(const ComponentRecord& r) { return r.script && (r.script->frameState() & kStarted); }

  EngineObject& newObject(EngineObject* parent);
  using Built = std::vector<std::pair<EngineObject*, const ObjectDesc*>>;
  EngineObject& buildTree(const ObjectDesc& desc, EngineObject* parent, Built& made);
  void fillFields(const Built& made, const std::vector<EngineObject*>& pathRoots);
  ComponentRecord& addComponent(EngineObject& object, const host::ClassDescription& cls);
  void bringToLife(EngineObject& root);
  void updateLiveness(EngineObject& object, bool stopRoutinesOnDeactivate);
  void setLive(ComponentRecord& r, bool live);
  void loadNow(int32_t sceneIndex);
  void teardown(EngineObject& object);
  void freeTree(EngineObject& object);
  void detach(EngineObject& object);
  void destroyComponentNow(ComponentRecord& record);
  void flushDestructions();
  std::shared_ptr<DispatchLists> dispatchLists();
  void runFirstFrames();
  // Runs the moment of every live, started script whose class overrides it.
  template <host::Moment M>
  void runMoment();
  template <class F>
  void call(ComponentRecord& r, const char* moment, F&& f);
  void physicsStep();
  void clearHandGoals();
  void animationUpdate();
  void renderingPass();
  ComponentRecord* recordOf(host::Component& component) const;
  void reportError(host::Component& where, const char* moment, std::exception_ptr error);
  void markOrderDirty() {
    orderDirty_ = true;
    physicsDirty_ = true;
  }

  WorldOptions options_;
  SlotPool slots_;
  Clock clock_;
  InputState input_;
  AppState app_;
  RoutineScheduler routines_;
  host::ProcessValues processValues_;
  host::Host host_;
  CollisionQueries queries_;
  BodyWorld bodies_;
  PhysicsService physics_{*this};
  ProjectAssets assets_;
  ScoreSumKit scoreSum_;
  RenderState render_;
  UiService ui_{*this};
  EventJournal events_{ui_, clock_};
  host::Ref<host::SceneObject> pressed_;
  const host::Camera* pressCamera_ = nullptr;

  std::unordered_map<EngineObject*, std::unique_ptr<EngineObject>> objects_;
  std::vector<EngineObject*> survivorRoots_;
  std::vector<EngineObject*> sceneRoots_;
  int32_t sceneIndex_ = -1;
  std::shared_ptr<DispatchLists> lists_;
  std::vector<ComponentRecord*> colliderOrder_;  // rebuilt with lists_
  // Animators, cameras and renderers in scene order, rebuilt with lists_.
  struct PassOrders {
    std::vector<ComponentRecord*> animators, cameras, renderers;
    void note(ComponentRecord& r);
  } passOrders_;
  bool orderDirty_ = true;
  std::vector<host::Ref<host::SceneObject>> pendingDestroy_;
  std::vector<host::Ref<host::Component>> pendingComponentDestroy_;
  std::optional<int32_t> pendingLoad_;
  std::vector<int32_t> loadRequests_;
  uint64_t nextComponentId_ = 1;
  std::unordered_map<uint64_t, ComponentRecord*> collidersById_;  // every collider of the run's objects
  uint64_t placements_ = 0;  // calls of placeColliders()
  // Physics state, reused from step to step.
  std::vector<ComponentRecord*> bodyOrder_;  // rebuilt with lists_
  std::vector<ColliderState> colliderStates_;
  std::vector<BodyInput> bodyInputs_;
  std::vector<ComponentRecord*> bodyRecords_;  // parallel to the bodies among bodyInputs_
  std::vector<BodyPart> bodyParts_;
  std::vector<std::pair<size_t, BodyPart>> ownedParts_;
  std::vector<BodyInput> fixedInputs_;
  std::vector<BodyPart> fixedParts_;
  std::vector<ComponentRecord*> eventScripts_;
  host::Collision collision_;
  std::vector<std::pair<uint64_t, uint64_t>> touching_;  // collider pairs in contact, sorted
  uint64_t physicsSteps_ = 0;
  bool physicsDirty_ = true;
  bool anyTrigger_ = false;  // among the colliders of the last placeColliders()
  std::vector<host::DebugRay> debugRays_;
};

// Runs a script moment; an error it throws becomes an error line.
template <class F>
void World::call(ComponentRecord& r, const char* moment, F&& f) {
  try {
    f(*r.script);
  } catch (...) {
    reportError(*r.component, moment, std::current_exception());
  }
}

}  // namespace engine
