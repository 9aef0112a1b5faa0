#pragma once
// Test classes, project fixtures on disk and a small stand-in for live scene
// objects, shared by the file tests.
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_access.h"
#include "engine/project/scene_desc.h"
#include "host/camera.h"
#include "host/collider.h"
#include "host/physics.h"
#include "host/registry.h"
#include "support/temp_dir.h"

namespace filetest {

// For a table case: no problem when `words` is empty, else exactly one whose
// text holds `words`. Returns that one for further checks, or null.
inline const engine::Diagnostic* expectOneProblemHolding(const std::vector<engine::Diagnostic>& problems,
                                                         const std::string& words) {
  std::string all;
  for (const auto& p : problems) all += p.formatted() + "\n";
  if (words.empty()) {
    EXPECT_TRUE(problems.empty()) << all;
    return nullptr;
  }
  EXPECT_EQ(problems.size(), 1u) << all;
  if (problems.size() != 1) return nullptr;
  EXPECT_NE(problems[0].what.find(words), std::string::npos) << all;
  return &problems[0];
}

enum class DoorMode { Open, Closed, Locked };

// One field of every kind the registry knows.
class Door : public host::SceneScript {
 public:
  bool locked = false;
  int32_t count = 0;
  float speed = 1.0f;
  std::string label;
  host::Vec2 hinge{0, 0};
  host::Vec3 offset{0, 0, 0};
  host::Vec4 tint{1, 1, 1, 1};
  DoorMode mode = DoorMode::Open;
  host::Ref<host::SceneObject> target;
  host::Ref<host::BoxCollider> box;
  host::Ref<host::Collider> anyCollider;
  std::vector<host::Ref<host::SceneObject>> stops;
  std::vector<host::Ref<host::Collider>> colliders;
  std::vector<int32_t> codes;
  host::TemplateRef spawn;
  std::string type;  // only settable through the `fields` form
};

class Lamp : public host::SceneScript {
 public:
  float brightness = 1.0f;
};

template <class T, class M, class B>
M T::*member(M B::*m) {
  return static_cast<M T::*>(m);
}

// The character motor's checked fields.
struct Motor : host::SceneScript {
  int32_t groundLayer = 1;
  float walkSpeed = 3, acceleration = 20;
};

inline void registerTestClasses(host::ScriptRegistry& r) {
  r.add<Door>("Door")
      .field("locked", &Door::locked)
      .field("count", &Door::count)
      .field("speed", &Door::speed)
      .field("label", &Door::label)
      .field("hinge", &Door::hinge)
      .field("offset", &Door::offset)
      .field("tint", &Door::tint)
      .field("mode", &Door::mode, {"Open", "Closed", "Locked"})
      .field("target", &Door::target)
      .field("box", &Door::box)
      .field("anyCollider", &Door::anyCollider)
      .field("stops", &Door::stops)
      .field("colliders", &Door::colliders)
      .field("codes", &Door::codes)
      .field("spawn", &Door::spawn)
      .field("type", &Door::type);
  r.add<Lamp>("Lamp").field("brightness", &Lamp::brightness);
  using host::BoxCollider, host::SphereCollider, host::CapsuleCollider;
  r.add<BoxCollider>("BoxCollider", false)
      .field("center", member<BoxCollider>(&BoxCollider::center))
      .field("size", &BoxCollider::size)
      .field("isTrigger", member<BoxCollider>(&BoxCollider::isTrigger));
  r.add<host::RigidBody>("RigidBody", false)
      .field("mass", &host::RigidBody::mass)
      .field("velocity", host::RigidBody::velocityMember(engine::EngineAccess::key()));
  r.add<SphereCollider>("SphereCollider", false)
      .field("center", member<SphereCollider>(&SphereCollider::center))
      .field("radius", &SphereCollider::radius)
      .field("isTrigger", member<SphereCollider>(&SphereCollider::isTrigger));
  r.add<CapsuleCollider>("CapsuleCollider", false)
      .field("center", member<CapsuleCollider>(&CapsuleCollider::center))
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("isTrigger", member<CapsuleCollider>(&CapsuleCollider::isTrigger));
  r.add<host::Camera>("Camera", false);
  r.add<Motor>("CharacterMotor", false)
      .field("groundLayer", &Motor::groundLayer)
      .field("walkSpeed", &Motor::walkSpeed)
      .field("acceleration", &Motor::acceleration);
}

// A fresh directory for one test's files, removed afterwards.
class TempProject {
 public:
  void write(const std::string& relative, const std::string& text) const {
    const auto path = dir_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void writeAll(const std::map<std::string, std::string>& files) const {
    for (const auto& [relative, text] : files) write(relative, text);
  }
  std::filesystem::path path(const std::string& relative) const { return dir_.path() / relative; }
  // As diagnostics show it.
  std::string shown(const std::string& relative) const { return (dir_.path() / relative).lexically_normal().generic_string(); }

 private:
  testsupport::TempDir dir_;
};

// A project with every member set, a template file, an inline template and
// a scene using every field kind.
inline const std::map<std::string, std::string> kFullProject = {
    {"project.json", R"({
  "name": "Demo",
  "scenes": ["scenes/main.json", "scenes/second.json"],
  "qualityLevels": ["Fast", "Pretty"],
  "fixedTimestep": 0.01,
  "gravity": [0, -20, 0.5],
  "dataDir": "data",
  "screen": [16, 16384],
  "assets": {
    "templates": {
      "Crate": "templates/crate.json",
      "Spark": {"name": "Spark", "components": [{"type": "Lamp", "brightness": 2}]}
    },
    "sounds": {"click": "click.wav"}
  }
})"},
    {"templates/crate.json", R"({
  "name": "Crate",
  "components": [{"type": "BoxCollider"}, {"type": "Door", "target": {"ref": "Crate/Lid"}, "spawn": "Spark"}],
  "children": [{"name": "Lid"}]
})"},
    {"scenes/main.json", R"({
  "name": "Main",
  "objects": [
    {"name": "Plain"},
    {"name": "Gate", "tag": "Finish", "layer": 5, "active": false,
     "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "SphereCollider", "radius": 3},
       {"type": "BoxCollider", "size": [2, 1, 1], "isTrigger": true},
       {"type": "BoxCollider"},
       {"type": "Door", "speed": 2.5, "locked": true, "count": -7, "label": "front",
        "hinge": [1, 2], "offset": [0, 1, 0], "tint": [1, 0, 0, 1], "mode": "Locked",
        "target": {"ref": "Gate/Panel"}, "box": {"ref": "Gate", "component": "BoxCollider"},
        "anyCollider": null,
        "stops": [{"ref": "Plain"}, {"ref": "Gate/Panel/Knob"}],
        "colliders": [{"ref": "Gate", "component": "SphereCollider"}, {"ref": "Gate", "component": "BoxCollider"}],
        "codes": [1, 2147483647, -2147483648], "spawn": "Crate"},
       {"type": "Door", "fields": {"type": "sliding", "speed": 1}}
     ],
     "children": [{"name": "Panel", "children": [{"name": "Knob"}]}]},
    {"name": "Twins", "children": [{"name": "Twin"}, {"name": "Twin"}]}
  ]
})"},
    {"scenes/second.json", R"({"name": "Second"})"},
};

// Stands in for a live scene object: a name, children and components.
class FakeObject final : public host::SceneObject, public host::Transform {
 public:
  explicit FakeObject(std::string name) : name_(std::move(name)) {
    slot_.target = this;
    bindSlot(engine::EngineAccess::key(), &slot_);
  }

  FakeObject& addChild(std::string name) {
    children_.push_back(std::make_unique<FakeObject>(std::move(name)));
    return *children_.back();
  }
  host::Component& addComponent(std::unique_ptr<host::Component> c, std::string className) {
    host::Slot& slot = componentSlots_.emplace_back();
    slot.target = c.get();
    c->bindSlot(engine::EngineAccess::key(), &slot);
    c->attach(engine::EngineAccess::key(), *this, host_, std::move(className));
    componentList_.push_back(c.get());
    owned_.push_back(std::move(c));
    return *owned_.back();
  }
  const std::vector<std::unique_ptr<FakeObject>>& kids() const { return children_; }

  const std::string& name() const override { return name_; }
  void setName(std::string n) override { name_ = std::move(n); }
  const std::string& tag() const override { return tag_; }
  void setTag(std::string t) override { tag_ = std::move(t); }
  int32_t layer() const override { return 0; }
  void setLayer(int32_t) override {}
  bool activeSelf() const override { return true; }
  bool activeInHierarchy() const override { return true; }
  void setActive(bool) override {}
  host::Transform& transform() override { return *this; }
  const host::Transform& transform() const override { return *this; }
  const std::vector<host::Component*>& components() const override { return componentList_; }

  host::Vec3 localPosition() const override { return {}; }
  void setLocalPosition(host::Vec3) override {}
  host::Vec3 position() const override { return {}; }
  void setPosition(host::Vec3) override {}
  host::Quat localRotation() const override { return {}; }
  void setLocalRotation(host::Quat) override {}
  host::Quat rotation() const override { return {}; }
  void setRotation(host::Quat) override {}
  host::Vec3 localScale() const override { return {1, 1, 1}; }
  void setLocalScale(host::Vec3) override {}
  host::Vec3 lossyScale() const override { return {1, 1, 1}; }
  glm::mat4 localToWorld() const override { return glm::mat4(1); }
  host::Ref<host::SceneObject> parent() const override { return {}; }
  void setParent(host::Ref<host::SceneObject>, bool) override {}
  int32_t childCount() const override { return static_cast<int32_t>(children_.size()); }
  host::Ref<host::SceneObject> child(int32_t i) const override { return children_.at(static_cast<size_t>(i)).get(); }

 private:
  host::Slot slot_;
  std::string name_;
  std::string tag_ = "Untagged";
  host::Host host_;
  std::deque<host::Slot> componentSlots_;
  std::vector<std::unique_ptr<host::Component>> owned_;
  std::vector<host::Component*> componentList_;
  std::vector<std::unique_ptr<FakeObject>> children_;
};

// Finds "A/B/C" by name among `roots`, first match at each step.
inline host::Ref<host::SceneObject> findPath(const std::vector<std::unique_ptr<FakeObject>>& roots,
                                             std::string_view path) {
  const std::vector<std::unique_ptr<FakeObject>>* level = &roots;
  FakeObject* found = nullptr;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    found = nullptr;
    for (const auto& o : *level)
      if (o->name() == name) {
        found = o.get();
        break;
      }
    if (!found) return {};
    if (slash == std::string_view::npos) return found;
    level = &found->kids();
    path.remove_prefix(slash + 1);
  }
}

}  // namespace filetest
