#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/project/loader.h"
#include "host/collider.h"
#include "host/particles.h"

namespace engine {

namespace {
// Physics catches up at most this much scaled time in one frame.
constexpr double kMaxPhysicsCatchUp = 1.0 / 3.0;

bool startsWithSegment(std::string_view path, std::string_view name, std::string_view& rest) {
  const size_t slash = path.find('/');
  if (path.substr(0, slash) != name) return false;
  rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  return true;
}

EngineObject* findUnder(const std::vector<EngineObject*>& candidates, std::string_view path) {
  for (EngineObject* o : candidates) {
    std::string_view rest;
    if (!startsWithSegment(path, o->name(), rest)) continue;
    if (rest.empty() && path.find('/') == std::string_view::npos) return o;
    if (EngineObject* found = findUnder(o->childObjects(), rest)) return found;
  }
  return nullptr;
}
}  // namespace

World::World(WorldOptions options)
    : options_(std::move(options)),
      app_(options_.project.qualityLevels, options_.dataDir),
      routines_(clock_, *options_.registry, *options_.log,
                [this](host::SceneScript& owner, std::exception_ptr e) { reportError(owner, "routine", e); }),
      assets_(options_.project.assets, slots_),
      render_(slots_, *options_.log) {
  clock_.setFixedDelta(options_.project.fixedTimestep);
  host_.scenes = this;
  host_.time = &clock_;
  host_.application = &app_;
  host_.input = &input_;
  host_.log = options_.log;
  host_.prefs = options_.prefs;
  host_.routines = &routines_;
  host_.processValues = &processValues_;
  host_.saveFiles = options_.saveFiles;
  host_.ads = options_.ads;
  host_.ui = &ui_;
  host_.scoreSum = &scoreSum_;
  host_.physics = &physics_;
  configurePhysics();
  host_.rendering = &render_;
  host_.events = &events_;
}

World::~World() = default;

// ---------------------------------------------------------------------------
// The frame. Every frame runs these steps in this order:
//  1. input for the frame is sampled;
//  2. events that arrived between frames are delivered (advertising
//     callbacks, then controls and scenario steps);
//  3. first-frame steps of scripts that have not had theirs;
//  4. the physics steps that fall due (fixed step on scaled time): each sets
//     the animators' hand-goal weights to 0, runs the physics-step handlers,
//     advances the bodies, then reports trigger and collision events
//     (world_physics.cpp);
//  5. every-frame steps, then routines waiting for the next frame or for
//     seconds resume;
//  6. animation update: each enabled animator, in scene order, calls the
//     motion callbacks of the scripts on its object;
//  7. after-frame steps;
//  8. rendering state: what each camera drew, which renderers' visible
//     flags then show to the next frame;
//  9. end-of-frame steps, then routines waiting for the end of the frame;
// 10. destructions take effect, a requested scene load completes (objects
//     marked to survive stay), and the frame's preference writes are made
//     durable.
// Within each step scripts run in scene order: survivors first, then the
// active scene, each tree depth first.
// ---------------------------------------------------------------------------
void World::frame(double seconds, const FrameInput& input, const std::function<void()>& events) {
  clock_.beginFrame(seconds);
  input_.sample(input);
  debugRays_.clear();

  for (auto& deliver : options_.betweenFrames) deliver();
  if (events) events();

  runFirstFrames();

  const int maxSteps = std::max(1, static_cast<int>(std::ceil(kMaxPhysicsCatchUp / clock_.fixedDelta())));
  clock_.capAccumulator(maxSteps);
  while (clock_.takeFixedStep()) physicsStep();

  runMoment<host::Moment::Frame>();
  routines_.resumeFrameWaits();

  animationUpdate();

  runMoment<host::Moment::AfterFrame>();

  renderingPass();

  runMoment<host::Moment::EndOfFrame>();
  routines_.resumeEndOfFrame();

  flushDestructions();
  if (pendingLoad_) {
    const int32_t index = *std::exchange(pendingLoad_, std::nullopt);
    loadNow(index);
    flushDestructions();
  }
  if (options_.flushPrefs) options_.flushPrefs();
}

void World::start(int32_t sceneIndex) {
  loadNow(sceneIndex);
  flushDestructions();  // as after a load within a frame
}

void World::shutdown() {
  for (EngineObject* root : roots()) teardown(*root);
  if (options_.flushPrefs) options_.flushPrefs();
}

void World::reportError(host::Component& where, const char* moment, std::exception_ptr error) {
  std::string what = "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const auto* object = dynamic_cast<const EngineObject*>(&where.object());
  log().error(fmt::format("{} ({}.{} on \"{}\")", what, where.className(), moment, object ? pathOf(*object) : ""));
}

void World::runFirstFrames() {
  const auto lists = dispatchLists();
  std::vector<host::SceneScript*>& pending = lists->unstarted;
  // Scripts started here leave the list; the others keep their order. A
  // cast during the pass may rebuild the lists from scripts not yet started
  // then, so a list can still hold scripts that this pass went on to start.
  size_t kept = 0;
  const size_t count = pending.size();
  for (size_t i = 0; i < count; ++i) {
    host::SceneScript* script = pending[i];
    const uint8_t state = script->frameState();
    if (state & kStarted) continue;
    if (!(state & kLive)) {
      pending[kept++] = script;
      continue;
    }
    script->setFrameState(static_cast<uint8_t>(state | kStarted));
    if (!(state & kHasFirstFrame)) continue;
    try {
      script->onFirstFrame();
    } catch (...) {
      reportError(*script, "onFirstFrame", std::current_exception());
    }
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.begin() + static_cast<std::ptrdiff_t>(count));
}

template <host::Moment M>
void World::runMoment() {
  const auto lists = dispatchLists();
  constexpr uint8_t kRuns = kLive | kStarted;
  for (host::SceneScript* script : lists->byMoment[static_cast<size_t>(M)]) {
    if ((script->frameState() & kRuns) != kRuns) continue;
    try {
      host::runMomentOf<M>(*script);
    } catch (...) {
      reportError(*script, host::momentName(M), std::current_exception());
    }
  }
}

std::shared_ptr<World::DispatchLists> World::dispatchLists() {
  if (orderDirty_ || !lists_) {
    auto lists = std::make_shared<DispatchLists>();
    colliderOrder_.clear();
    bodyOrder_.clear();
    passOrders_ = {};
    for (EngineObject* root : roots())
      visitTree(*root, [&](EngineObject& o) {
        for (auto& r : o.records()) {
          if (r->script) {
            const host::MomentSet moments = r->cls->moments;
            // First frames go by the unstarted list, motion callbacks by the animators.
            constexpr host::MomentSet kListed =
                ~(host::momentBit(host::Moment::FirstFrame) | host::momentBit(host::Moment::AnimatorMove));
            for (int m = 0; m < host::kMomentCount; ++m)
              if (moments & kListed & (host::MomentSet{1} << m)) lists->byMoment[static_cast<size_t>(m)].push_back(r->script);
            if (moments != 0 && !(r->script->frameState() & kStarted)) lists->unstarted.push_back(r->script);
          }
          if (r->collider) colliderOrder_.push_back(r.get());
          if (r->body) bodyOrder_.push_back(r.get());
          passOrders_.note(*r);
        }
      });
    lists_ = std::move(lists);
    orderDirty_ = false;
  }
  return lists_;
}

void World::physicsStep() {
  clearHandGoals();  // a hand goal holds until the next physics step
  runMoment<host::Moment::PhysicsStep>();

  dispatchLists();  // brings the collider and body lists up to date; nothing is freed during the step
  ++physicsSteps_;
  stepBodies();
  placeColliders();
  // Without a trigger no pair can start, and only pairs already there can end.
  std::vector<TriggerEvent> events;
  if (anyTrigger_ || queries_.anyOverlapping()) {
    events = queries_.step(colliderStates_);
    physicsDirty_ = false;
  } else {
    physicsDirty_ = true;  // casts place the colliders when they look
  }
  deliverTriggerEvents(events);
  deliverCollisionEvents();
}

// ---------------------------------------------------------------------------
// Objects and their lifecycle.
// ---------------------------------------------------------------------------
std::vector<EngineObject*> World::roots() const {
  std::vector<EngineObject*> all = survivorRoots_;
  all.insert(all.end(), sceneRoots_.begin(), sceneRoots_.end());
  return all;
}

EngineObject& World::newObject(EngineObject* parent) {
  auto owned = std::make_unique<EngineObject>(*this);
  EngineObject& o = *owned;
  o.bindSlot(slots_.acquire(static_cast<host::Referable*>(&o)));
  objects_.emplace(&o, std::move(owned));
  if (parent) {
    o.attachTo(parent);
  } else {
    sceneRoots_.push_back(&o);
  }
  markOrderDirty();
  return o;
}

ComponentRecord& World::addComponent(EngineObject& object, const host::ClassDescription& cls) {
  auto r = std::make_unique<ComponentRecord>();
  r->component = cls.create();
  r->cls = &cls;
  r->script = dynamic_cast<host::SceneScript*>(r->component.get());
  r->collider = dynamic_cast<host::Collider*>(r->component.get());
  r->body = dynamic_cast<host::RigidBody*>(r->component.get());
  if (r->collider || r->body) r->physics = std::make_unique<PhysicsRecord>();
  if (r->script) r->script->setFrameState(cls.moments & host::momentBit(host::Moment::FirstFrame) ? kHasFirstFrame : 0);
  r->id = nextComponentId_++;
  r->component->attach(object, host_, cls.name);
  r->component->bindSlot(slots_.acquire(static_cast<host::Referable*>(r->component.get())));
  ComponentRecord& ref = *r;
  if (ref.collider) collidersById_.emplace(ref.id, &ref);
  object.addRecord(std::move(r));
  markOrderDirty();
  return ref;
}

EngineObject& World::buildTree(const ObjectDesc& desc, EngineObject* parent, Built& made) {
  EngineObject& o = newObject(parent);
  o.setName(desc.name);
  o.setTag(desc.tag);
  o.setLayer(desc.layer);
  o.setActiveFlag(desc.active);
  o.setLocalPosition(desc.position);
  o.setLocalRotation(host::quatFromEuler(desc.rotation));
  o.setLocalScale(desc.scale);
  for (const ComponentDesc& c : desc.components) addComponent(o, *c.cls);
  made.emplace_back(&o, &desc);
  for (const ObjectDesc& child : desc.children) buildTree(child, &o, made);
  return o;
}

void World::fillFields(const Built& made, const std::vector<EngineObject*>& pathRoots) {
  // Roots by name, in order, so that each reference looks at its own root only.
  std::unordered_map<std::string_view, std::vector<EngineObject*>> rootsByName;
  for (EngineObject* r : pathRoots) rootsByName[r->name()].push_back(r);
  const auto resolve = [&](std::string_view path) {
    auto it = rootsByName.find(path.substr(0, path.find('/')));
    return host::Ref<host::SceneObject>(it == rootsByName.end() ? nullptr : findUnder(it->second, path));
  };
  const auto resolveAsset = [this](std::string_view member, std::string_view name) { return assets_.find(member, name); };
  for (auto [object, desc] : made)
    for (size_t i = 0; i < desc->components.size(); ++i) {
      host::Component& component = *object->records()[i]->component;
      for (const auto& [field, json] : desc->components[i].fields)
        field->set(component, toFieldValue(field->type, json, resolve, resolveAsset));
    }
}

EngineObject* World::instantiate(const ObjectDesc& desc, EngineObject* parent,
                                 std::optional<std::pair<host::Vec3, host::Quat>> worldPose) {
  Built made;
  EngineObject& top = buildTree(desc, parent, made);
  fillFields(made, {&top});
  if (worldPose) {
    top.setPosition(worldPose->first);
    top.setRotation(worldPose->second);
  }
  bringToLife(top);
  return &top;
}

void World::bringToLife(EngineObject& root) {
  root.refreshHierarchyFlag();
  updateLiveness(root, false);
}

void World::refreshActivation(EngineObject& object) {
  object.refreshHierarchyFlag();
  updateLiveness(object, true);
}

void World::updateLiveness(EngineObject& root, bool stopRoutinesOnDeactivate) {
  host::Ref<host::SceneObject> rootRef(&root);
  visitTree(root, [&](EngineObject& o) {
    host::Ref<host::SceneObject> objectRef(&o);
    std::vector<host::Ref<host::Component>> components(o.components().begin(), o.components().end());
    for (auto& ref : components) {
      if (!ref || !objectRef) continue;
      ComponentRecord* r = recordOf(*ref);
      const bool active = o.activeInHierarchy();
      if (active && !r->created) {
        r->created = true;
        if (r->script) call(*r, "onCreate", [](host::SceneScript& s) { s.onCreate(); });
        if (!ref) continue;
      }
      // A script may have changed the object's state in the calls above.
      const bool shouldLive = o.activeInHierarchy() && r->component->enabled();
      if (shouldLive != r->live) setLive(*r, shouldLive);
      if (ref && !o.activeInHierarchy() && stopRoutinesOnDeactivate && r->script) routines_.stopAll(*r->script);
    }
  });
}

void World::setLive(ComponentRecord& r, bool live) {
  r.live = live;
  if (auto* particles = dynamic_cast<host::ParticleSystem*>(r.component.get()))
    live ? particles->play() : particles->stop();
  if (!r.script) return;
  const uint8_t state = r.script->frameState();
  r.script->setFrameState(static_cast<uint8_t>(live ? state | kLive : state & ~kLive));
  if (live)
    call(r, "onEnable", [](host::SceneScript& s) { s.onEnable(); });
  else
    call(r, "onDisable", [](host::SceneScript& s) { s.onDisable(); });
}

ComponentRecord* World::recordOf(host::Component& component) const {
  auto& object = static_cast<EngineObject&>(component.object());
  for (auto& r : object.records())
    if (r->component.get() == &component) return r.get();
  return nullptr;
}

void World::setEnabled(host::Component& component, bool enabled) {
  ComponentRecord* r = recordOf(component);
  if (!r || component.enabled() == enabled) return;
  component.setEnabledFlag(enabled);
  markPhysicsDirty();
  const bool shouldLive = enabled && component.object().activeInHierarchy() && r->created;
  if (shouldLive != r->live) setLive(*r, shouldLive);
}

void World::reparent(EngineObject& object, EngineObject* newParent) {
  EngineObject* top = &object;
  while (top->parentObject()) top = top->parentObject();
  const bool survivor = top->survivor;
  detach(object);
  object.survivor = false;
  if (newParent) {
    object.attachTo(newParent);
  } else {
    object.survivor = survivor;
    (survivor ? survivorRoots_ : sceneRoots_).push_back(&object);
  }
  markOrderDirty();
  refreshActivation(object);
}

void World::detach(EngineObject& object) {
  if (object.parentObject()) {
    object.detachFromParent();
  } else {
    std::erase(object.survivor ? survivorRoots_ : sceneRoots_, &object);
  }
  markOrderDirty();
}

void World::surviveSceneLoads(host::SceneObject& root) {
  auto& o = static_cast<EngineObject&>(root);
  if (o.survivor) return;
  if (o.parentObject()) o.setParent({}, true);
  if (o.survivor) return;  // its tree already survived
  std::erase(sceneRoots_, &o);
  o.survivor = true;
  survivorRoots_.push_back(&o);
  markOrderDirty();
}

void World::destroy(host::SceneObject& object) {
  auto& o = static_cast<EngineObject&>(object);
  if (o.destroyRequested) return;
  o.destroyRequested = true;
  pendingDestroy_.emplace_back(&object);
}

void World::destroy(host::Component& component) { pendingComponentDestroy_.emplace_back(&component); }

void World::flushDestructions() {
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto components = std::exchange(pendingComponentDestroy_, {});
    for (auto& ref : components)
      if (ref) destroyComponentNow(*recordOf(*ref));
    auto objects = std::exchange(pendingDestroy_, {});
    for (auto& ref : objects) {
      if (!ref) continue;
      auto& o = static_cast<EngineObject&>(*ref);
      teardown(o);
      if (!ref) continue;
      detach(o);
      freeTree(o);
    }
  }
  render_.collect();  // material copies go with their renderers
}

// Disables, then destroys, every script of the tree; the objects stay until freed.
void World::teardown(EngineObject& root) {
  host::Ref<host::SceneObject> rootRef(&root);
  std::vector<ComponentRecord*> records;
  visitTree(root, [&](EngineObject& o) {
    for (auto& r : o.records()) records.push_back(r.get());
  });
  for (ComponentRecord* r : records)
    if (r->live) setLive(*r, false);
  for (ComponentRecord* r : records) {
    if (!r->script) continue;
    routines_.stopAll(*r->script);
    if (r->created) {
      r->created = false;  // onDestroy runs once
      call(*r, "onDestroy", [](host::SceneScript& s) { s.onDestroy(); });
    }
    routines_.stopAll(*r->script);  // and any it started while going
  }
}

void World::freeTree(EngineObject& o) {
  for (EngineObject* child : o.childObjects()) freeTree(*child);
  for (auto& r : o.records()) {
    slots_.release(r->component->slot());
    collidersById_.erase(r->id);
  }
  slots_.release(o.slot());
  objects_.erase(&o);
  markOrderDirty();
}

void World::destroyComponentNow(ComponentRecord& r) {
  if (r.live) setLive(r, false);
  if (r.script) {
    routines_.stopAll(*r.script);
    if (r.created) call(r, "onDestroy", [](host::SceneScript& s) { s.onDestroy(); });
    routines_.stopAll(*r.script);
  }
  slots_.release(r.component->slot());
  collidersById_.erase(r.id);
  static_cast<EngineObject&>(r.component->object()).removeRecord(&r);
  markOrderDirty();
}

// ---------------------------------------------------------------------------
// Scenes.
// ---------------------------------------------------------------------------
std::string World::activeSceneName() const {
  if (sceneIndex_ < 0 || sceneIndex_ >= sceneCount()) return {};
  return options_.scenes[static_cast<size_t>(sceneIndex_)].name;
}

void World::load(int32_t sceneIndex) {
  if (sceneIndex < 0 || sceneIndex >= sceneCount()) {
    log().error(fmt::format("Scene with index {} cannot be loaded: the build's scene list has indexes 0 to {}",
                            sceneIndex, sceneCount() - 1));
    return;
  }
  loadRequests_.push_back(sceneIndex);
  pendingLoad_ = sceneIndex;
}

std::optional<int32_t> World::sceneIndexOf(std::string_view sceneName) const {
  for (int32_t i = 0; i < sceneCount(); ++i)
    if (options_.scenes[static_cast<size_t>(i)].name == sceneName) return i;
  return std::nullopt;
}

void World::load(std::string_view sceneName) {
  if (auto index = sceneIndexOf(sceneName)) return load(*index);
  log().error(fmt::format("Scene \"{}\" cannot be loaded: it is not in the build's scene list", sceneName));
}

void World::loadNow(int32_t sceneIndex) {
  std::vector<EngineObject*> old = sceneRoots_;
  for (EngineObject* root : old) teardown(*root);
  // Free the old scene in one pass; scripts may have moved roots meanwhile.
  for (EngineObject* root : old)
    if (objects_.count(root) && !root->survivor) freeTree(*root);
  std::erase_if(sceneRoots_, [&](EngineObject* r) { return !objects_.count(r); });

  sceneIndex_ = sceneIndex;
  const SceneDesc& scene = options_.scenes.at(static_cast<size_t>(sceneIndex));
  Built made;
  std::vector<EngineObject*> newRoots;
  for (const ObjectDesc& desc : scene.roots) newRoots.push_back(&buildTree(desc, nullptr, made));
  fillFields(made, newRoots);
  if (options_.note) options_.note(fmt::format("scene loaded: {} (index {})", scene.name, sceneIndex));
  for (EngineObject* root : newRoots) {
    host::Ref<host::SceneObject> ref(root);
    if (ref) bringToLife(*root);
  }
}

host::Ref<host::SceneObject> World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return host::Ref<host::SceneObject>(findPath(nameOrPath));
  for (EngineObject* root : roots()) {
    EngineObject* found = nullptr;
    visitTree(*root, [&](EngineObject& o) {
      if (!found && o.name() == nameOrPath) found = &o;
    });
    if (found) return host::Ref<host::SceneObject>(found);
  }
  return {};
}

EngineObject* World::findPath(std::string_view path) const { return findUnder(roots(), path); }

host::Ref<host::SceneObject> World::copy(const host::TemplateRef& original, host::Vec3 position, host::Quat rotation,
                                         host::Ref<host::SceneObject> parent) {
  auto it = options_.project.templates.find(original.name);
  if (it == options_.project.templates.end()) {
    log().error(fmt::format("Template \"{}\" cannot be copied: the project has no such template", original.name));
    return {};
  }
  auto* p = dynamic_cast<EngineObject*>(parent.get());
  return host::Ref<host::SceneObject>(instantiate(it->second, p, std::pair{position, rotation}));
}

host::Ref<host::SceneObject> World::copy(const host::SceneObject& original, host::Ref<host::SceneObject> parent) {
  auto& source = const_cast<EngineObject&>(static_cast<const EngineObject&>(original));
  auto* p = dynamic_cast<EngineObject*>(parent.get());
  std::unordered_map<const host::Referable*, host::Referable*> map;
  std::vector<std::pair<ComponentRecord*, ComponentRecord*>> pairs;

  std::function<EngineObject&(EngineObject&, EngineObject*)> clone = [&](EngineObject& from, EngineObject* under) -> EngineObject& {
    EngineObject& to = newObject(under);
    to.setName(from.name());
    to.setTag(from.tag());
    to.setLayer(from.layer());
    to.setActiveFlag(from.activeSelf());
    to.setLocalPosition(from.localPosition());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());
    map[&from] = &to;
    for (auto& r : from.records()) {
      ComponentRecord& copyRecord = addComponent(to, *r->cls);
      copyRecord.component->setEnabledFlag(r->component->enabled());
      map[r->component.get()] = copyRecord.component.get();
      pairs.emplace_back(r.get(), &copyRecord);
    }
    for (size_t i = 0; i < from.childObjects().size(); ++i) clone(*from.childObjects()[i], &to);
    return to;
  };
  EngineObject& top = clone(source, p);
  if (!p) {
    top.setPosition(source.position());
    top.setRotation(source.rotation());
  }

  // References into the copied tree point at the copies; others stay.
  std::function<void(host::FieldValue&)> remap = [&](host::FieldValue& v) {
    if (auto* o = std::get_if<host::Ref<host::SceneObject>>(&v.value)) {
      if (auto it = map.find(o->get()); it != map.end()) *o = host::Ref<host::SceneObject>(static_cast<EngineObject*>(it->second));
    } else if (auto* c = std::get_if<host::Ref<host::Component>>(&v.value)) {
      if (auto it = map.find(c->get()); it != map.end()) *c = host::Ref<host::Component>(static_cast<host::Component*>(it->second));
    } else if (auto* a = std::get_if<host::FieldArray>(&v.value)) {
      for (auto& e : *a) remap(e);
    }
  };
  for (auto [from, to] : pairs)
    for (const host::FieldDescription& f : from->cls->fields) {
      if (f.state) continue;  // a copy starts its own state
      host::FieldValue v = f.get(*from->component);
      remap(v);
      f.set(*to->component, v);
    }
  bringToLife(top);
  return host::Ref<host::SceneObject>(&top);
}

host::Ref<host::Camera> World::mainCamera() const {
  for (EngineObject* root : roots()) {
    host::Camera* found = nullptr;
    visitTree(*root, [&](EngineObject& o) {
      if (found || !o.activeInHierarchy() || o.tag() != "MainCamera") return;
      for (auto* c : o.components())
        if (auto* cam = dynamic_cast<host::Camera*>(c); cam && cam->enabled()) {
          found = cam;
          break;
        }
    });
    if (found) return host::Ref<host::Camera>(found);
  }
  return {};
}

void World::runCommand(host::Component& target, const host::CommandDescription& command, const host::FieldValue* arg) {
  ComponentRecord* r = recordOf(target);
  if (!r) return;
  try {
    command.invoke(target, arg);
  } catch (...) {
    reportError(target, command.name.c_str(), std::current_exception());
  }
}

}  // namespace engine
