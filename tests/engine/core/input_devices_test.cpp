// What the input service makes of a frame's devices: a binding goes down on
// its keyboard key or its joystick button, and axes are clamped to [-1, 1].
#include <gtest/gtest.h>

#include "engine/core/input_state.h"

namespace enginetest {
namespace {

TEST(InputDevices, ABindingGoesDownOnItsKeyOrItsJoystickButton) {
  struct Case {
    const char* name;
    bool keyE;
    std::vector<std::string> buttons;
    bool down;
  };
  const Case cases[] = {
      {"the key", true, {}, true},
      {"the controller's south button", false, {"A"}, true},
      {"another button", false, {"B"}, false},
      {"nothing", false, {}, false},
  };
  const host::InputBinding push{"E", "A", "A"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::FrameInput frame;
    if (c.keyE) frame.pressed.set(static_cast<size_t>(host::Key::E));
    frame.joystickPressed = c.buttons;
    engine::InputState input;
    input.sample(frame);
    EXPECT_EQ(input.buttonDown(push), c.down);
  }
  engine::FrameInput frame;
  frame.joystickPressed = {""};
  engine::InputState input;
  input.sample(frame);
  EXPECT_FALSE(input.buttonDown(host::InputBinding{"E", "", ""})) << "a binding without a joystick button";
}

}  // namespace
}  // namespace enginetest
