#pragma once
// Scene objects and their transforms, as scripts see them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/ref.h"

namespace host {

class Component;
class SceneObject;

// Position, rotation and scale of an object relative to its parent, and the
// object's place in the hierarchy.
class Transform {
 public:
  virtual ~Transform() = default;

  virtual Vec3 localPosition() const = 0;  // relative to the parent
  virtual void setLocalPosition(Vec3 p) = 0;
  virtual Vec3 position() const = 0;  // world
  virtual void setPosition(Vec3 p) = 0;

  virtual Quat localRotation() const = 0;  // relative to the parent
  virtual void setLocalRotation(Quat q) = 0;
  virtual Quat rotation() const = 0;  // world
  virtual void setRotation(Quat q) = 0;
  // The rotations as Euler angles in degrees (see math.h).
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation()); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

  virtual Vec3 localScale() const = 0;  // relative to the parent
  virtual void setLocalScale(Vec3 s) = 0;
  virtual Vec3 lossyScale() const = 0;  // product of the scales up the hierarchy

  // Unit axes of the object's own frame, in world space.
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

  // Points and directions between the object's own frame and the world.
  virtual glm::mat4 localToWorld() const = 0;  // the matrix of the whole chain
  Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
  Vec3 inverseTransformPoint(Vec3 world) const { return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1)); }
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

  // Moves by `delta`, given in world axes or in the object's own axes.
  void translate(Vec3 delta, Space space = Space::Self) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
  }

  virtual Ref<SceneObject> parent() const = 0;  // empty for a root
  // With keepWorldPose the object stays where it is in the world; without it
  // its local values are kept and it moves with the new parent.
  virtual void setParent(Ref<SceneObject> parent, bool keepWorldPose = true) = 0;
  virtual int32_t childCount() const = 0;  // direct children
  virtual Ref<SceneObject> child(int32_t index) const = 0;  // in order
};

// An object of a scene: a name, a tag, a layer, a transform and components.
class SceneObject : public Referable {
 public:
  virtual const std::string& name() const = 0;
  virtual void setName(std::string name) = 0;
  virtual const std::string& tag() const = 0;  // one tag, "Untagged" by default
  virtual void setTag(std::string tag) = 0;
  bool hasTag(std::string_view t) const { return tag() == t; }  // its tag is `t`
  virtual int32_t layer() const = 0;  // 0 to 31; casts and contacts select by layer
  virtual void setLayer(int32_t layer) = 0;

  // The object's own flag, and whether it and every ancestor are active.
  virtual bool activeSelf() const = 0;
  virtual bool activeInHierarchy() const = 0;
  virtual void setActive(bool active) = 0;

  virtual Transform& transform() = 0;  // its pose and place in the hierarchy
  virtual const Transform& transform() const = 0;

  // Components in the order they were added.
  virtual const std::vector<Component*>& components() const = 0;

  // Its first component that is a T, or empty.
  template <class T>
  Ref<T> component() const {
    for (Component* c : components())
      if (auto* t = dynamic_cast<T*>(c)) return Ref<T>(t);
    return {};
  }
  // This object first, then its descendants depth first; inactive ones are
  // skipped unless includeInactive.
  template <class T>
  Ref<T> componentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> componentsInChildren(bool includeInactive = false) const;
};

template <class T>
Ref<T> SceneObject::componentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return {};
  if (auto found = component<T>()) return found;
  const Transform& t = transform();
  for (int32_t i = 0; i < t.childCount(); ++i)
    if (auto found = t.child(i)->template componentInChildren<T>(includeInactive)) return found;
  return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::componentsInChildren(bool includeInactive) const {
  std::vector<Ref<T>> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (Component* c : components())
    if (auto* t = dynamic_cast<T*>(c)) out.emplace_back(t);
  const Transform& tr = transform();
  for (int32_t i = 0; i < tr.childCount(); ++i) {
    auto sub = tr.child(i)->template componentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

}  // namespace host
