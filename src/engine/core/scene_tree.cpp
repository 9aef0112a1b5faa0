/*
 * Holds the objects of the running scene and the survivors, and takes them through building,
 * coming to life, teardown and freeing. New trees are built in full, then their fields are filled,
 * and then scripts get onCreate and onEnable, so a script's first call finds its references set.
 * Destroying and loading are queued, to be carried out by flushDestructions and
 * completePendingLoad. Script calls may change the tree, so walks that run them copy lists and
 * recheck references where needed.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/engine_access.h"
#include "engine/core/dispatch.h"
#include "engine/core/script_call.h"
#include "engine/physics/physics_server.h"
#include "engine/project/loader.h"
#include "host/particles.h"

namespace engine {

namespace {
// Compares a whole segment: "A/B/C" with name "A" leaves "B/C", while "AB/C" does not match "A".
bool startsWithSegment(std::string_view path, std::string_view name, std::string_view& rest) {
  const size_t slash = path.find('/');
  if (path.substr(0, slash) != name) return false;
  rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  return true;
}

// Depth first with backing out: if the first "A" has no child "B", "A/B" is tried under the next
// "A" among the candidates.
EngineObject* findUnder(const std::vector<EngineObject*>& candidates, std::string_view path) {
  for (EngineObject* o : candidates) {
    std::string_view rest;
    if (!startsWithSegment(path, o->name(), rest)) continue;
    // The rest is empty for both "A" and "A/", but only the first names this object. The second
    // goes on to look for a child with an empty name.
    if (rest.empty() && path.find('/') == std::string_view::npos) return o;
    if (EngineObject* found = findUnder(o->childObjects(), rest)) return found;
  }
  return nullptr;
}
}  // namespace

template <class F>
void SceneTree::call(ComponentRecord& r, const char* moment, F&& f) {
  callScript(p_.log, r, moment, std::forward<F>(f));
}

void SceneTree::structureChanged() {
  p_.dispatch.markDirty();
  p_.physics.orderChanged();
}

void SceneTree::moved() { p_.physics.moved(); }

// A copy, survivors first, so that callers can run scripts that edit either list.
std::vector<EngineObject*> SceneTree::roots() const {
  std::vector<EngineObject*> all = survivorRoots_;
  all.insert(all.end(), sceneRoots_.begin(), sceneRoots_.end());
  return all;
}

// The object starts inactive in the hierarchy, so nothing of it runs until bringToLife. The slot
// taken here is given back in freeTree.
EngineObject& SceneTree::newObject(EngineObject* parent) {
  EngineObject& o = *objects_.emplace_back(std::make_unique<EngineObject>(*this));
  o.index = static_cast<uint32_t>(objects_.size() - 1);
  o.bindSlot(EngineAccess::key(), p_.slots.acquire(static_cast<host::Referable*>(&o)));
  if (parent) {
    o.attachTo(parent);
  } else {
    sceneRoots_.push_back(&o);
  }
  structureChanged();
  return o;
}

// Runs no script call: onCreate and onEnable wait for updateLiveness. `cls` is kept by pointer, so
// it must outlive the component.
ComponentRecord& SceneTree::addComponent(EngineObject& object, const host::ClassDescription& cls) {
  // The record counts as the object's once its component is set.
  ComponentRecord* r = &object.addRecord();
  r->component = cls.create();
  r->cls = &cls;
  r->script = dynamic_cast<host::SceneScript*>(r->component.get());
  r->collider = dynamic_cast<host::Collider*>(r->component.get());
  r->body = dynamic_cast<host::RigidBody*>(r->component.get());
  if (r->collider || r->body) r->physics = std::make_unique<PhysicsRecord>();
  if (r->script) {
    const bool firstFrame = cls.moments & host::momentBit(host::Moment::FirstFrame);
    r->script->setFrameState(EngineAccess::key(), firstFrame ? Dispatch::kHeldBack | Dispatch::kHasFirstFrame : Dispatch::kHeldBack);
  }
  r->id = nextComponentId_++;
  r->component->attach(EngineAccess::key(), object, p_.host, cls.name);
  r->component->bindSlot(EngineAccess::key(), p_.slots.acquire(static_cast<host::Referable*>(r->component.get())));
  // Comes after the id is set, since the collider is later removed by that id.
  if (r->collider) p_.physics.addCollider(*r);
  object.addToComponents(*r->component);
  structureChanged();
  return *r;
}

// Components are added in the order of the description, which fillFields relies on to pair them by
// index. `made` points into `desc`, so the description must stay in place until the fields are
// filled.
EngineObject& SceneTree::buildTree(const ObjectDesc& desc, EngineObject* parent, Built& made) {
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

// A pass of its own, because a field may refer to an object built after its owner. Paths are
// looked up under `pathRoots` alone. The map's keys view the objects' names, which must not change
// meanwhile.
void SceneTree::fillFields(const Built& made, const std::vector<EngineObject*>& pathRoots) {
  // Roots by name, in order, so that each reference looks at its own root only.
  std::unordered_map<std::string_view, std::vector<EngineObject*>> rootsByName;
  for (EngineObject* r : pathRoots) rootsByName[r->name()].push_back(r);
  const auto resolve = [&](std::string_view path) {
    auto it = rootsByName.find(path.substr(0, path.find('/')));
    return host::Ref<host::SceneObject>(it == rootsByName.end() ? nullptr : findUnder(it->second, path));
  };
  const auto resolveAsset = [this](std::string_view member, std::string_view name) { return p_.assets.find(member, name); };
  for (auto [object, desc] : made)
    for (size_t i = 0; i < desc->components.size(); ++i) {
      host::Component& component = *object->records()[i]->component;
      for (const auto& [field, json] : desc->components[i].fields)
        field->set(component, toFieldValue(field->type, json, resolve, resolveAsset));
    }
}

// The pose is set before bringToLife, so onCreate already sees the object in its place. It is a
// world pose even with a parent given: the setters convert it.
EngineObject* SceneTree::instantiate(const ObjectDesc& desc, EngineObject* parent,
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

void SceneTree::bringToLife(EngineObject& root) {
  root.refreshHierarchyFlag();
  updateLiveness(root, false);
}

void SceneTree::refreshActivation(EngineObject& object) {
  object.refreshHierarchyFlag();
  updateLiveness(object, true);
}

// Brings each component's state in line with the hierarchy, parents before children. onCreate runs
// once, when the object is first active, and onEnable follows directly: with A and B on one object
// the order is A.onCreate, A.onEnable, B.onCreate, B.onEnable. Components that a script adds to
// the object being visited are not in the copied list and are passed over.
void SceneTree::updateLiveness(EngineObject& root, bool stopRoutinesOnDeactivate) {
  host::Ref<host::SceneObject> rootRef(&root);
  visitTree(root, [&](EngineObject& o) {
    host::Ref<host::SceneObject> objectRef(&o);
    std::vector<host::Ref<host::Component>> components(o.components().begin(), o.components().end());
    for (auto& ref : components) {
      if (!ref || !objectRef) continue;
      ComponentRecord* r = recordOf(*ref);
      const bool active = o.activeInHierarchy();
      if (active && !r->created) {
        // Set before the call, so a script that toggles its object from onCreate does not get
        // onCreate again.
        r->created = true;
        if (r->script) call(*r, "onCreate", [](host::SceneScript& s) { s.onCreate(); });
        if (!ref) continue;
      }
      // A script may have changed the object's state in the calls above.
      const bool shouldLive = o.activeInHierarchy() && r->component->enabled();
      // A nested setActive may have made the change already; comparing with live keeps onEnable or
      // onDisable from running twice.
      if (shouldLive != r->live) setLive(*r, shouldLive);
      // Applies to disabled scripts too: setEnabled leaves routines running, while an inactive
      // object has its scripts' routines stopped.
      if (ref && !o.activeInHierarchy() && stopRoutinesOnDeactivate && r->script) p_.routines.stopAll(*r->script);
    }
  });
}

void SceneTree::setLive(ComponentRecord& r, bool live) {
  // Stored before the calls below, so that changes made from onEnable or onDisable are compared
  // with the new state.
  r.live = live;
  if (auto* particles = dynamic_cast<host::ParticleSystem*>(r.component.get()))
    live ? particles->play() : particles->stop();
  if (!r.script) return;
  const uint8_t state = r.script->frameState();
  r.script->setFrameState(EngineAccess::key(), static_cast<uint8_t>(live ? state & ~Dispatch::kDormant : state | Dispatch::kDormant));
  if (live)
    call(r, "onEnable", [](host::SceneScript& s) { s.onEnable(); });
  else
    call(r, "onDisable", [](host::SceneScript& s) { s.onDisable(); });
}

void SceneTree::setEnabled(host::Component& component, bool enabled) {
  ComponentRecord* r = recordOf(component);
  if (!r || component.enabled() == enabled) return;
  component.setEnabledFlag(EngineAccess::key(), enabled);
  moved();
  // A component not yet created only gets its flag changed; updateLiveness enables it after
  // onCreate, once its object is active.
  const bool shouldLive = enabled && component.object().activeInHierarchy() && r->created;
  if (shouldLive != r->live) setLive(*r, shouldLive);
}

// The caller must have ruled out cycles, as setParent does. Surviving is a matter of the root's
// flag, so it is read from the top of the old tree: a child taken out of a survivor's tree to the
// top becomes a survivor root itself.
void SceneTree::reparent(EngineObject& object, EngineObject* newParent) {
  EngineObject* top = &object;
  while (top->parentObject()) top = top->parentObject();
  const bool survivor = top->survivor;
  detach(object);
  // Cleared after detach, which uses the flag to pick the root list to erase from.
  object.survivor = false;
  if (newParent) {
    object.attachTo(newParent);
  } else {
    object.survivor = survivor;
    (survivor ? survivorRoots_ : sceneRoots_).push_back(&object);
  }
  structureChanged();
  refreshActivation(object);
}

// Leaves the object in neither a child list nor a root list; the caller has to place it or free it
// next.
void SceneTree::detach(EngineObject& object) {
  if (object.parentObject()) {
    object.detachFromParent();
  } else {
    std::erase(object.survivor ? survivorRoots_ : sceneRoots_, &object);
  }
  structureChanged();
}

void SceneTree::surviveSceneLoads(host::SceneObject& root) {
  auto& o = static_cast<EngineObject&>(root);
  if (o.survivor) return;
  if (o.parentObject()) o.setParent({}, true);
  if (o.survivor) return;  // its tree already survived
  std::erase(sceneRoots_, &o);
  o.survivor = true;
  survivorRoots_.push_back(&o);
  structureChanged();
}

void SceneTree::destroy(host::SceneObject& object) {
  auto& o = static_cast<EngineObject&>(object);
  if (o.destroyRequested) return;
  o.destroyRequested = true;
  pendingDestroy_.emplace_back(&object);
}

void SceneTree::destroy(host::Component& component) { pendingComponentDestroy_.emplace_back(&component); }

// Repeats until both queues are empty, since onDisable and onDestroy may ask for more. Exchange
// sends such requests to a fresh list instead of the one being walked. With a parent and its child
// both queued, freeing the parent empties the child's reference, so the child is skipped.
void SceneTree::flushDestructions() {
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
}

// Disables, then destroys, every script of the tree; the objects stay until freed.
void SceneTree::teardown(EngineObject& root) {
  host::Ref<host::SceneObject> rootRef(&root);
  // Gathered up front, as scripts may add components or children during the calls; the pointers
  // hold because destroy only queues. Live components are all disabled before the first onDestroy.
  std::vector<ComponentRecord*> records;
  visitTree(root, [&](EngineObject& o) {
    for (ComponentRecord* r : o.records()) records.push_back(r);
  });
  for (ComponentRecord* r : records)
    if (r->live) setLive(*r, false);
  for (ComponentRecord* r : records) {
    if (!r->script) continue;
    p_.routines.stopAll(*r->script);
    if (r->created) {
      r->created = false;  // onDestroy runs once
      call(*r, "onDestroy", [](host::SceneScript& s) { s.onDestroy(); });
    }
    p_.routines.stopAll(*r->script);  // and any it started while going
  }
}

// Runs no onDisable or onDestroy and leaves the parent's child list and the root lists alone;
// teardown and unlinking belong to the caller. Freed children are not detached, so the list being
// walked does not shift.
void SceneTree::freeTree(EngineObject& o) {
  for (EngineObject* child : o.childObjects()) freeTree(*child);
  for (ComponentRecord* r : o.records()) {
    // Scripts added while the tree was torn down have not had theirs stopped.
    if (r->script) p_.routines.stopAll(*r->script);
    p_.slots.release(r->component->slot());
    p_.physics.removeCollider(r->id);
  }
  p_.slots.release(o.slot());
  // The last object takes its place.
  const uint32_t index = o.index;
  // With [A, B, C, D], freeing B puts D at 1 and gives it index 1. The assignment destroys `o`, or
  // pop_back does if it is the last, so its index was copied before.
  objects_[index] = std::move(objects_.back());
  objects_[index]->index = index;
  objects_.pop_back();
  structureChanged();
}

// Teardown and freeing for a single component. removeRecord destroys `r`, so it must not be used
// afterwards.
void SceneTree::destroyComponentNow(ComponentRecord& r) {
  if (r.live) setLive(r, false);
  if (r.script) {
    p_.routines.stopAll(*r.script);
    if (r.created) call(r, "onDestroy", [](host::SceneScript& s) { s.onDestroy(); });
    p_.routines.stopAll(*r.script);
  }
  p_.slots.release(r.component->slot());
  p_.physics.removeCollider(r.id);
  static_cast<EngineObject&>(r.component->object()).removeRecord(&r);
  structureChanged();
}

// ---------------------------------------------------------------------------
// Scenes.
// ---------------------------------------------------------------------------
std::string SceneTree::activeSceneName() const {
  if (sceneIndex_ < 0 || sceneIndex_ >= sceneCount()) return {};
  return p_.scenes[static_cast<size_t>(sceneIndex_)].name;
}

// Only notes the request. Of several, the last wins: load(1) then load(2) loads scene 2, though
// loadRequests_ gets both.
void SceneTree::load(int32_t sceneIndex) {
  if (sceneIndex < 0 || sceneIndex >= sceneCount()) {
    p_.log.error(fmt::format("Scene with index {} cannot be loaded: the build's scene list has indexes 0 to {}",
                            sceneIndex, sceneCount() - 1));
    return;
  }
  loadRequests_.push_back(sceneIndex);
  pendingLoad_ = sceneIndex;
}

std::optional<int32_t> SceneTree::sceneIndexOf(std::string_view sceneName) const {
  for (int32_t i = 0; i < sceneCount(); ++i)
    if (p_.scenes[static_cast<size_t>(i)].name == sceneName) return i;
  return std::nullopt;
}

void SceneTree::load(std::string_view sceneName) {
  if (auto index = sceneIndexOf(sceneName)) return load(*index);
  p_.log.error(fmt::format("Scene \"{}\" cannot be loaded: it is not in the build's scene list", sceneName));
}

// A dropped description is read back before the running scene is touched, so a failed read returns
// false with that scene intact. The new roots are all built and filled before the first comes to
// life, so scripts and references can reach across roots. Survivors are not in sceneRoots_ and
// stay.
bool SceneTree::loadNow(int32_t sceneIndex) {
  SceneDesc& scene = p_.scenes.at(static_cast<size_t>(sceneIndex));
  const auto index = static_cast<size_t>(sceneIndex);
  if (index < dropped_.size() && dropped_[index]) {
    LoadResult<SceneDesc> read = loadScene(p_.project, sceneIndex, *p_.reread);
    if (!read.value) {
      for (const Diagnostic& d : read.problems) p_.log.error(fmt::format("Scene \"{}\" cannot be loaded: {}", scene.name, d.formatted()));
      return false;
    }
    scene.roots = std::move(read.value->roots);
    dropped_[index] = false;
  }
  std::vector<EngineObject*> old = sceneRoots_;
  for (EngineObject* root : old) teardown(*root);
  // Free the old scene in one pass; scripts may have moved roots meanwhile
  // (one may now be under another, freed with it). The old roots still at
  // the top of the scene go.
  std::vector<host::Ref<host::SceneObject>> going(old.begin(), old.end());
  std::sort(old.begin(), old.end());
  // Roots that scripts added during teardown are not among the old ones, so they stay and join the
  // new scene.
  std::erase_if(sceneRoots_, [&](EngineObject* r) { return std::binary_search(old.begin(), old.end(), r); });
  // A root freed as part of an earlier one has an empty reference by now; one marked as a survivor
  // during teardown is kept.
  for (auto& ref : going)
    if (auto* root = static_cast<EngineObject*>(ref.get()); root && !root->survivor) freeTree(*root);

  sceneIndex_ = sceneIndex;
  Built made;
  std::vector<EngineObject*> newRoots;
  for (const ObjectDesc& desc : scene.roots) newRoots.push_back(&buildTree(desc, nullptr, made));
  fillFields(made, newRoots);
  // Grown one by one while building: give back the room past their ends.
  objects_.shrink_to_fit();
  sceneRoots_.shrink_to_fit();
  if (p_.note) p_.note(fmt::format("scene loaded: {} (index {})", scene.name, sceneIndex));
  for (EngineObject* root : newRoots) {
    host::Ref<host::SceneObject> ref(root);
    if (ref) bringToLife(*root);
  }
  if (p_.reread) {
    // Swapping with an empty vector frees the memory, which clear would keep. `made` points into
    // these descriptions and must not be used from here on.
    std::vector<ObjectDesc>().swap(scene.roots);
    dropped_.resize(p_.scenes.size());
    dropped_[index] = true;
  }
  return true;
}

bool SceneTree::completePendingLoad() {
  if (!pendingLoad_) return false;
  // The request is cleared first, so one made by a script during the load stays pending for the
  // next call, and a failed load is not tried again.
  return loadNow(*std::exchange(pendingLoad_, std::nullopt));
}

void SceneTree::teardownAll() {
  for (EngineObject* root : roots()) teardown(*root);
}

host::Ref<host::SceneObject> SceneTree::find(std::string_view nameOrPath) const {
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

EngineObject* SceneTree::findPath(std::string_view path) const { return findUnder(roots(), path); }

host::Ref<host::SceneObject> SceneTree::copy(const host::TemplateRef& original, host::Vec3 position, host::Quat rotation,
                                         host::Ref<host::SceneObject> parent) {
  auto it = p_.project.templates.find(original.name);
  if (it == p_.project.templates.end()) {
    p_.log.error(fmt::format("Template \"{}\" cannot be copied: the project has no such template", original.name));
    return {};
  }
  auto* p = dynamic_cast<EngineObject*>(parent.get());
  return host::Ref<host::SceneObject>(instantiate(it->second, p, std::pair{position, rotation}));
}

// Clones the whole tree first, noting which copy belongs to which original, and copies fields
// afterwards, because they may refer to parts cloned later.
host::Ref<host::SceneObject> SceneTree::copy(const host::SceneObject& original, host::Ref<host::SceneObject> parent) {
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
    for (ComponentRecord* r : from.records()) {
      ComponentRecord& copyRecord = addComponent(to, *r->cls);
      copyRecord.component->setEnabledFlag(EngineAccess::key(), r->component->enabled());
      map[r->component.get()] = copyRecord.component.get();
      pairs.emplace_back(r, &copyRecord);
    }
    for (size_t i = 0; i < from.childObjects().size(); ++i) clone(*from.childObjects()[i], &to);
    return to;
  };
  EngineObject& top = clone(source, p);
  // Without a parent the copy takes the source's world position and rotation; with one it keeps
  // the local values. A source at local x 1 under an unscaled, unturned parent at x 10 is copied
  // to x 11 at the top.
  if (!p) {
    top.setPosition(source.position());
    top.setRotation(source.rotation());
  }

  // References into the copied tree point at the copies; others stay.
  std::function<void(host::FieldValue&)> remap = [&](host::FieldValue& v) {
    // A reference to a child of the source becomes one to the child's copy, while an object
    // elsewhere in the scene is not in the map and is kept. Arrays are gone through element by
    // element.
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

// Takes the first match, survivors before scene roots. A tagged object that is inactive or has no
// enabled camera does not end the search. Nothing is cached: each call walks the trees anew.
host::Ref<host::Camera> SceneTree::mainCamera() const {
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

}  // namespace engine
