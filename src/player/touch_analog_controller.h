#pragma once
// The on-screen joystick: appears with its no-input point under the finger,
// turns the finger's place over its background into an input in the unit
// circle, moves the handle to match and moves the player by that input.
#include "host/component.h"
#include "host/registry.h"
#include "host/ui.h"

namespace player {

class TouchAnalogController : public host::SceneScript, public host::PointerHandler {
 public:
  static constexpr float kSpeed = 5.0f;  // units per second at full deflection

  host::Ref<host::Image> joystickBackgroundImage;
  host::Ref<host::Image> joystickHandleImage;
  float joystickHandleRange = 50.0f;
  host::Ref<host::SceneObject> player;

  // The current input; both 0 after a release.
  float Horizontal() const { return inputVector.x; }
  float Vertical() const { return inputVector.y; }

  void onFirstFrame() override;
  void onPointerDown(const host::PointerEvent& event) override;
  void onDrag(const host::PointerEvent& event) override;
  void onPointerUp(const host::PointerEvent& event) override;

  static void describe(host::ScriptRegistry& r) {
    using T = TouchAnalogController;
    r.add<T>("TouchAnalogController")
        .field("joystickBackgroundImage", &T::joystickBackgroundImage)
        .field("joystickHandleImage", &T::joystickHandleImage)
        .field("joystickHandleRange", &T::joystickHandleRange)
        .field("player", &T::player);
  }

 private:
  void show(bool shown);
  // Moves the player once per drag event, in its own axes.
  void MovePlayer();

  host::Vec2 inputVector{0, 0};
};

}  // namespace player
