#pragma once
// The engine's scene object: the object itself, its transform and the
// engine-side state of each of its components.
#include <memory>
#include <string>
#include <vector>

#include "host/collider.h"
#include "host/component.h"
#include "host/names.h"
#include "host/physics.h"
#include "host/registry.h"

namespace engine {

class EngineObject;
class SceneTree;

// Engine-side state of one component.
// Physics bookkeeping, valid in the physics tick numbered `tickSeen`: for a
// body, where the tick left its object; for a solid collider, the object that
// hears of its contacts.
struct PhysicsRecord {
  uint64_t tickSeen = 0;
  EngineObject* contactOwner = nullptr;
  uint64_t placement = 0;  // a collider: the last placement of colliders that took it in
  host::Vec3 leftAt{0, 0, 0};
  host::Quat leftTurned{1, 0, 0, 0};
};

struct ComponentRecord {
  std::unique_ptr<host::Component> component;
  const host::ClassDescription* cls = nullptr;
  host::SceneScript* script = nullptr;  // the component, when it is a script
  host::Collider* collider = nullptr;   // the component, when it is a collider
  host::RigidBody* body = nullptr;      // the component, when it is a rigid body
  uint64_t id = 0;                      // unique for the run
  bool created = false;                 // onCreate has run
  bool live = false;  // enabled and active in hierarchy: onEnable ran, onDisable not since
  // Colliders and bodies only: kept apart so that records of scripts stay small.
  std::unique_ptr<PhysicsRecord> physics;
};

// The records of an object's components in order: the first in the object
// itself, as most objects have one component, the others each on the heap.
// A record keeps its address until its component is destroyed.
class RecordList {
 public:
  class iterator {
   public:
    iterator(RecordList* list, size_t i) : list_(list), i_(i) {}
    ComponentRecord* operator*() const { return (*list_)[i_]; }
    iterator& operator++() { ++i_; return *this; }
    friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

   private:
    RecordList* list_;
    size_t i_;
  };

  size_t size() const { return (first_.component ? 1 : 0) + (rest_ ? rest_->size() : 0); }
  ComponentRecord* operator[](size_t i) {
    if (first_.component) {
      if (i == 0) return &first_;
      --i;
    }
    return (*rest_)[i].get();
  }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }

  // A new record at the end, to be filled.
  ComponentRecord& add();
  // Destroys the record and its component.
  void remove(ComponentRecord* r);

 private:
  ComponentRecord first_;  // unused while its component is null
  std::unique_ptr<std::vector<std::unique_ptr<ComponentRecord>>> rest_;
};

class EngineObject final : public host::SceneObject, public host::Transform {
 public:
  explicit EngineObject(SceneTree& scene) : scene_(scene) {}

  // SceneObject
  const std::string& name() const override { return name_; }
  void setName(std::string n) override { name_ = std::move(n); }
  const std::string& tag() const override { return *tag_; }
  void setTag(std::string t) override {
    if (t != *tag_) tag_ = &host::sharedName(t);
  }
  int32_t layer() const override { return layer_; }
  void setLayer(int32_t l) override { layer_ = l; }
  bool activeSelf() const override { return activeSelf_; }
  bool activeInHierarchy() const override { return activeInHierarchy_; }
  void setActive(bool active) override;
  host::Transform& transform() override { return *this; }
  const host::Transform& transform() const override { return *this; }
  const std::vector<host::Component*>& components() const override { return componentList_; }

  // Transform
  host::Vec3 localPosition() const override { return localPosition_; }
  void setLocalPosition(host::Vec3 p) override;
  host::Vec3 position() const override;
  void setPosition(host::Vec3 p) override;
  host::Quat localRotation() const override { return localRotation_; }
  void setLocalRotation(host::Quat q) override;
  host::Quat rotation() const override;
  void setRotation(host::Quat q) override;
  host::Vec3 localScale() const override { return localScale_; }
  void setLocalScale(host::Vec3 s) override;
  host::Vec3 lossyScale() const override;
  glm::mat4 localToWorld() const override;
  host::Ref<host::SceneObject> parent() const override { return host::Ref<host::SceneObject>(parent_); }
  void setParent(host::Ref<host::SceneObject> parent, bool keepWorldPose = true) override;
  int32_t childCount() const override { return static_cast<int32_t>(childObjects().size()); }
  host::Ref<host::SceneObject> child(int32_t index) const override;

  // Engine side.
  EngineObject* parentObject() const { return parent_; }
  const std::vector<EngineObject*>& childObjects() const { return children_ ? *children_ : kNoChildren; }
  RecordList& records() { return records_; }
  // A new record at the end, for a component to be placed on the object.
  ComponentRecord& addRecord();
  void addToComponents(host::Component& c) { componentList_.push_back(&c); }
  // Destroys the record and its component.
  void removeRecord(ComponentRecord* r);
  glm::mat4 localMatrix() const;

  // Hierarchy edits without lifecycle side effects (the scene tree runs those).
  void detachFromParent();
  void attachTo(EngineObject* parent);  // appended as last child
  void setActiveFlag(bool a) { activeSelf_ = a; }
  // Recomputes activeInHierarchy for this subtree from the parent's state.
  void refreshHierarchyFlag();

  bool survivor = false;            // root marked to survive scene loads
  bool destroyRequested = false;
  // In the physics tick numbered `bodyTick`, its body is `bodyIndex` of the tick's bodies.
  uint32_t bodyIndex = 0;
  uint64_t bodyTick = 0;
  uint32_t index = 0;  // in the scene tree's objects

 private:
  // False, with an error line, for a value that is not a number.
  bool acceptable(const char* what, const float* values, int count);

  SceneTree& scene_;
  std::string name_;
  const std::string* tag_ = &untagged();  // shared: objects have few tags
  int32_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  host::Vec3 localPosition_{0, 0, 0};
  host::Quat localRotation_{1, 0, 0, 0};
  host::Vec3 localScale_{1, 1, 1};
  EngineObject* parent_ = nullptr;
  // Made with the first child: most objects have none.
  std::unique_ptr<std::vector<EngineObject*>> children_;
  static const std::vector<EngineObject*> kNoChildren;
  static const std::string& untagged() {
    static const std::string& name = host::sharedName("Untagged");
    return name;
  }
  std::vector<host::Component*> componentList_;
  RecordList records_;
};

// The engine-side record of a component of an engine object.
ComponentRecord* recordOf(host::Component& component);

// Names from the root down, joined with "/".
std::string pathOf(const EngineObject& object);

// Whether the object or one of its ancestors holds a Canvas (it is part of a user interface).
bool underCanvas(const EngineObject& object);

// Visits the object and its descendants depth first, in child order.
template <class F>
void visitTree(EngineObject& root, F&& f) {
  f(root);
  // Indexed: the visitor may add children.
  for (size_t i = 0; i < root.childObjects().size(); ++i) visitTree(*root.childObjects()[i], f);
}

}  // namespace engine
