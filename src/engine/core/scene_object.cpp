/*
 * Keeps an object's place in the hierarchy, its transform and its component records. Only local
 * values are stored: world getters walk up the parents, and the setters for world position and
 * rotation convert into the parent's space first. Changes of activity and parent are handed to the
 * scene tree, which runs the script calls that follow, while the attach, detach and flag helpers
 * edit links and flags without side effects.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/scene_tree.h"

namespace engine {

const std::vector<EngineObject*> EngineObject::kNoChildren;

// The inline record is used only while the heap list has not been made. Afterwards new records go
// to the back even if the inline one is free, which keeps the order: add A and B, remove A, add C
// gives B, C. Set the component before adding again, or an unused inline record is handed out
// twice.
ComponentRecord& RecordList::add() {
  if (!first_.component && !rest_) return first_;
  if (!rest_) rest_ = std::make_unique<std::vector<std::unique_ptr<ComponentRecord>>>();
  return *rest_->emplace_back(std::make_unique<ComponentRecord>());
}

void RecordList::remove(ComponentRecord* r) {
  if (r == &first_)
    first_ = ComponentRecord{};
  else
    std::erase_if(*rest_, [r](const auto& p) { return p.get() == r; });
}

void EngineObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  scene_.moved();
  scene_.refreshActivation(*this);
}

glm::mat4 EngineObject::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 EngineObject::localToWorld() const {
  return parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
}

host::Vec3 EngineObject::position() const {
  return parent_ ? host::Vec3(parent_->localToWorld() * host::Vec4(localPosition_, 1)) : localPosition_;
}

// Reads `count` floats in a row from `values`, so x must be the first of them in memory.
// Infinities are refused too. On success the scene is told of the move before the caller stores
// the value.
bool EngineObject::acceptable(const char* what, const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) {
      scene_.log().error(fmt::format("{} of \"{}\" is not a number; the object stays where it was", what, pathOf(*this)));
      return false;
    }
  scene_.moved();
  return true;
}

void EngineObject::setLocalPosition(host::Vec3 p) {
  if (acceptable("Position", &p.x, 3)) localPosition_ = p;
}

void EngineObject::setLocalRotation(host::Quat q) {
  if (acceptable("Rotation", &q.x, 4)) localRotation_ = glm::normalize(q);
}

void EngineObject::setLocalScale(host::Vec3 s) {
  if (acceptable("Scale", &s.x, 3)) localScale_ = s;
}

void EngineObject::setPosition(host::Vec3 p) {
  if (!acceptable("Position", &p.x, 3)) return;
  // A parent at x = 10 with scale 2 turns a world x of 14 into a local 2.
  localPosition_ = parent_ ? host::Vec3(glm::inverse(parent_->localToWorld()) * host::Vec4(p, 1)) : p;
}

host::Quat EngineObject::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void EngineObject::setRotation(host::Quat q) {
  if (!acceptable("Rotation", &q.x, 4)) return;
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

host::Vec3 EngineObject::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void EngineObject::setParent(host::Ref<host::SceneObject> parent, bool keepWorldPose) {
  auto* target = dynamic_cast<EngineObject*>(parent.get());
  if (target == parent_) return;
  for (EngineObject* p = target; p; p = p->parent_)
    if (p == this) return;  // an object cannot go under its own descendant
  // Read before the move, since these getters go through parent_.
  const host::Vec3 pos = position();
  const host::Quat rot = rotation();
  const host::Vec3 scale = lossyScale();
  scene_.reparent(*this, target);
  if (keepWorldPose) {
    setPosition(pos);
    setRotation(rot);
    const host::Vec3 parentScale = parent_ ? parent_->lossyScale() : host::Vec3(1);
    // World scale 6 under a parent scaled 3 is stored as 2; if an axis of the parent is 0, the
    // world scale is stored undivided.
    localScale_ = glm::all(glm::notEqual(parentScale, host::Vec3(0))) ? scale / parentScale : scale;
  }
  scene_.moved();
}

host::Ref<host::SceneObject> EngineObject::child(int32_t index) const {
  if (index < 0 || index >= childCount()) return {};
  return host::Ref<host::SceneObject>(childObjects()[static_cast<size_t>(index)]);
}

ComponentRecord& EngineObject::addRecord() { return records_.add(); }

void EngineObject::removeRecord(ComponentRecord* r) {
  // Goes first: it reads the component that the next call destroys.
  std::erase(componentList_, r->component.get());
  records_.remove(r);
}

void EngineObject::detachFromParent() {
  if (parent_) std::erase(*parent_->children_, this);
  parent_ = nullptr;
}

void EngineObject::attachTo(EngineObject* parent) {
  detachFromParent();
  parent_ = parent;
  if (!parent_) return;
  if (!parent_->children_) parent_->children_ = std::make_unique<std::vector<EngineObject*>>();
  parent_->children_->push_back(this);
}

ComponentRecord* recordOf(host::Component& component) {
  auto& object = static_cast<EngineObject&>(component.object());
  for (ComponentRecord* r : object.records())
    if (r->component.get() == &component) return r;
  return nullptr;
}

std::string pathOf(const EngineObject& object) {
  return object.parentObject() ? pathOf(*object.parentObject()) + "/" + object.name() : object.name();
}

// Parents are set before children, because each child reads its parent's flag.
void EngineObject::refreshHierarchyFlag() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (EngineObject* c : childObjects()) c->refreshHierarchyFlag();
}

bool underCanvas(const EngineObject& object) {
  for (const EngineObject* p = &object; p; p = p->parentObject())
    if (p->component<host::Canvas>()) return true;
  return false;
}

}  // namespace engine
