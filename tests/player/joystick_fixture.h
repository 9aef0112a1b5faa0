#pragma once
// A world with the touch joystick on a full-screen element, its background
// (200 x 100, pivot at the lower-left corner unless told) and handle, and a
// player turned 90 degrees about the vertical axis.
#include <functional>

#include "player/register.h"
#include "player/touch_analog_controller.h"
#include "support/world_fixture.h"

namespace playertest {

class JoystickFixture : public enginetest::WorldFixture {
 public:
  static constexpr float kWidth = 200.0f;
  static constexpr float kHeight = 100.0f;
  static constexpr float kPlayerRadius = 0.3f;
  static constexpr const char* kJoystick = "Canvas/Joystick";
  static constexpr const char* kBackground = "Canvas/Joystick/Background";
  static constexpr const char* kHandle = "Canvas/Joystick/Background/Handle";

  JoystickFixture() { player::registerPlayerScripts(registry); }

  // With `wall`, the player has a capsule and a weightless body, and a wall
  // stands across its forward axis with its face at world x = 1.
  void startJoystick(nlohmann::json controllerFields = nlohmann::json::object(), host::Vec2 pivot = {0, 0},
                     bool wall = false) {
    controllerFields["joystickBackgroundImage"] = {{"ref", kBackground}, {"component", "Image"}};
    controllerFields["joystickHandleImage"] = {{"ref", kHandle}, {"component", "Image"}};
    controllerFields["player"] = {{"ref", "Player"}};
    auto handle = object("Handle", {component("Image"), component("RectTransform", {{"sizeDelta", {40, 40}}})});
    auto background =
        object("Background",
               {component("Image"), component("RectTransform", {{"sizeDelta", {kWidth, kHeight}}, {"pivot", {pivot.x, pivot.y}}})},
               {handle});
    auto joystick = object("Joystick",
                           {component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}),
                            component("TouchAnalogController", controllerFields)},
                           {background});
    auto canvas = object("Canvas", {component("Canvas")}, {joystick});
    auto player = object("Player");
    player.rotation = {0, 90, 0};
    std::vector<engine::ObjectDesc> roots{canvas};
    if (wall) {
      player.components = {component("CapsuleCollider", {{"radius", kPlayerRadius}, {"height", 2}}),
                           component("RigidBody", {{"useGravity", false}})};
      auto block = object("Wall", {component("BoxCollider", {{"size", {1, 4, 4}}})});
      block.position = {1.5f, 0, 0};
      roots.push_back(block);
    }
    roots.push_back(player);
    start({scene("Level", roots)});
    frames(1);
  }

  // One frame in which `events` arrive (as the user interface delivers them).
  void frameWith(const std::function<void()>& events) {
    world->frame(static_cast<double>(fixedTimestep), {}, events);
  }
  void press(host::Vec2 at) { frameWith([&] { world->pointer().down(at); }); }
  void release(host::Vec2 at) { frameWith([&] { world->pointer().up(at); }); }
  // Drags to the background's local point `local` (relative to its pivot).
  void drag(host::Vec2 at) { frameWith([&] { world->pointer().drag(at); }); }
  void dragToLocal(host::Vec2 local) {
    frameWith([&] { world->pointer().drag(host::Vec2(backgroundRect().worldPosition()) + local); });
  }

  player::TouchAnalogController& joystick() { return script<player::TouchAnalogController>(kJoystick); }
  host::RectTransform& backgroundRect() { return script<host::RectTransform>(kBackground); }
  host::RectTransform& handleRect() { return script<host::RectTransform>(kHandle); }
  bool shown(const char* path) { return script<host::Image>(path).enabled(); }
  host::Vec3 playerPosition() { return at("Player").position(); }
};

}  // namespace playertest
