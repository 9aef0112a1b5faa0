#pragma once
// A character with the kit and the push-and-pull action at the origin,
// facing +z, on a floor; a crate ahead of it with a push point on its near
// face (1 unit ahead), the character's anchor 0.5 behind that face. Bodies
// float without gravity a little above the floor, so nothing moves unless
// the action (or a test) moves it. One physics step per frame unless a test
// changes the fixed step.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "player/register.h"
#include "player/v_push_action_controller.h"
#include "support/world_fixture.h"

namespace playertest {

// Opens the state to the tests and counts hand placements.
class PushProbe : public player::vPushActionController {
 public:
  using vPushActionController::canUpdateIK;
  using vPushActionController::directionScale;
  using vPushActionController::inputHorizontal;
  using vPushActionController::inputVertical;
  using vPushActionController::inputWeight;
  using vPushActionController::isCollidingBack;
  using vPushActionController::isCollidingLeft;
  using vPushActionController::isCollidingRight;
  using vPushActionController::isMoving;
  using vPushActionController::isPushingPulling;
  using vPushActionController::isStarted;
  using vPushActionController::isStoping;
  using vPushActionController::pushPoint;
  using vPushActionController::startLocalPosition;
  using vPushActionController::weight;

  void UpdateIK() override {
    const bool due = canUpdateIK;
    vPushActionController::UpdateIK();
    if (due && !canUpdateIK) ++placements;
  }
  int placements = 0;
};

// Takes hold at a fixed point instead of in front of the push point.
class FixedTargetPush : public PushProbe {
 public:
  host::Vec3 GetCharacterTargetPoisiton() override { return {0.25f, 7.0f, 0.4f}; }
};

// What differs between the tests' scenes.
struct PushSetup {
  nlohmann::json controller = nlohmann::json::object();  // fields of the action
  nlohmann::json point = nlohmann::json::object();       // fields of the push point
  nlohmann::json pushable = nlohmann::json::object();    // fields of the PushableObject
  float crateMass = 1.0f;
  bool withPushable = true;
  std::string controllerClass = "vPushActionController";
  host::Vec3 pointPosition{0, 0, -0.5f};  // the push point, in the crate's frame
  bool secondCrate = false;               // "Other", beside "Crate" on its right
  std::optional<float> wallGap;           // "Wall", a fixed box this far right of the character's capsule
  bool probe = false;                     // "Probe", a PointerProbe labelled "probe" that events may bind to
};

class PushFixture : public enginetest::WorldFixture {
 public:
  static constexpr int32_t kPushLayer = 9;
  static constexpr int32_t kCharacterLayer = 8;

  PushFixture() {
    player::registerPlayerScripts(registry);
    player::vPushActionController::describe<PushProbe>(registry, "vPushActionController");
    player::vPushActionController::describe<FixedTargetPush>(registry, "FixedTargetPush");
    assets = nlohmann::json::parse(R"({
      "animatorControllers": {"Character": {
        "states": ["Locomotion", "StartPushAndPull", "StopPushAndPull", "Falling"],
        "parameters": {"InputHorizontal": 0, "InputVertical": 0, "InputMagnitude": 0, "IsGrounded": true}}},
      "curves": {"Linear": {"keys": [[0, 0], [1, 1]]},
                 "Overshoot": {"keys": [[0, 0], [0.5, 1.5], [1, 1]]}}})");
  }


  using Setup = PushSetup;

  void startPush(PushSetup s = {}) {
    nlohmann::json controller = {{"pushpullLayer", 1 << kPushLayer}, {"enterCurve", "Linear"}, {"enterPositionSpeed", 7.5}};
    controller.update(s.controller);
    auto floor = object("Floor", {component("BoxCollider", {{"size", {40, 1, 40}}})});
    floor.position = {0, -0.5f, 0};
    auto leftHand = object("LeftHand");
    leftHand.position = {-0.2f, 1.2f, 0.2f};
    auto rightHand = object("RightHand");
    rightHand.position = {0.2f, 1.1f, 0.2f};
    auto character = object("Player",
                            {component("Animator", {{"controller", "Character"},
                                                    {"leftHand", {{"ref", "Player/LeftHand"}}},
                                                    {"rightHand", {{"ref", "Player/RightHand"}}}}),
                             component("CapsuleCollider", {{"center", {0, 1.02, 0}}, {"radius", 0.3}, {"height", 2}}),
                             component("RigidBody", {{"useGravity", false}}), component("CharacterMotor"),
                             component("CharacterInput"), component(s.controllerClass, controller)},
                            {leftHand, rightHand});
    character.layer = kCharacterLayer;
    auto crate = crateDesc("Crate", {0, 0.52f, 1.5f}, s);
    auto camera = object("Camera", {component("Camera")});
    camera.tag = "MainCamera";
    std::vector<engine::ObjectDesc> roots{floor, character, crate, camera};
    if (s.secondCrate) roots.push_back(crateDesc("Other", {1.1f, 0.52f, 1.5f}, s));
    if (s.wallGap) {
      auto wall = object("Wall", {component("BoxCollider", {{"size", {1, 2, 0.8}}})});
      wall.position = {0.3f + *s.wallGap + 0.5f, 1, 0.5f};  // beside the character once it holds the crate
      roots.push_back(wall);
    }
    if (s.probe) roots.push_back(object("Probe", {component("PointerProbe", {{"label", "probe"}})}));
    start({scene("Sandbox", roots)});
  }

  // A crate with its push point on its -z face.
  engine::ObjectDesc crateDesc(const std::string& name, host::Vec3 at, const PushSetup& s) {
    nlohmann::json point = s.point;
    if (s.withPushable) point["pushable"] = {{"ref", name}, {"component", "PushableObject"}};
    auto face = object("Front", {component("BoxCollider", {{"size", {1, 1, 0.1}}}), component("PushPoint", point)});
    face.layer = kPushLayer;
    face.position = s.pointPosition;
    std::vector<engine::ComponentDesc> parts = {component("BoxCollider"),
                                                component("RigidBody", {{"useGravity", false}, {"mass", s.crateMass}})};
    if (s.withPushable) parts.push_back(component("PushableObject", s.pushable));
    auto crate = object(name, parts, {face});
    crate.position = at;
    crate.layer = 10;
    return crate;
  }

  // One frame of 1/60 s with these axes, the push key pressed when `press`.
  void frame(bool press = false, std::map<std::string, float, std::less<>> axes = {}) {
    engine::FrameInput in;
    if (press) in.pressed.set(static_cast<size_t>(host::Key::E));
    in.axes = std::move(axes);
    world->frame(1.0 / 60.0, in);
  }
  void frames(int n, std::map<std::string, float, std::less<>> axes = {}) {
    for (int i = 0; i < n; ++i) frame(false, axes);
  }
  // Takes hold and runs the entry through (9 frames at the setup's speed).
  void engage() {
    frame(true);
    frames(8);
    ASSERT_TRUE(action().isPushingPulling);
  }

  PushProbe& action() { return script<PushProbe>("Player"); }
  engine::EngineAnimator& animator() { return dynamic_cast<engine::EngineAnimator&>(*at("Player").component<host::Animator>()); }
  host::RigidBody& crateBody() { return *at("Crate").component<host::RigidBody>(); }
  bool kitEnabled() {
    return at("Player").component<host::CharacterInput>()->enabled() && at("Player").component<host::CharacterMotor>()->enabled();
  }
  // Events the object's components raised since the last call for it, as "name" or "name=value".
  std::vector<std::string> events(std::string_view path) {
    std::vector<std::string> out;
    const auto& records = world->events().records();
    size_t& seen = seen_[std::string(path)];
    for (size_t i = seen; i < records.size(); ++i)
      if (records[i].object.get() == &at(path))
        out.push_back(records[i].argument ? records[i].event + "=" + std::to_string(*records[i].argument) : records[i].event);
    seen = records.size();
    return out;
  }
  // States played (not cross-faded) since the start.
  std::vector<std::string> plays() {
    std::vector<std::string> out;
    for (const auto& r : animator().records())
      if (r.kind == engine::AnimatorRecord::Kind::Play) out.push_back(r.name);
    return out;
  }

 private:
  std::map<std::string, size_t> seen_;
};

}  // namespace playertest
