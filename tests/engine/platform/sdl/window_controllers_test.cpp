// Game controllers in the window: one plugged in while the game runs steers
// the axes with its left stick and pushes with its south button; pulled out
// mid-move, the axes go back to 0 and polling goes on. A virtual controller
// stands in for the device, under SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/sdl/sdl_window.h"

namespace {

class WindowControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy window never has the focus, without which SDL drops controller input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    std::string error;
    window = engine::SdlWindow::open("controllers", 64, 64, {1280, 720}, error);
    ASSERT_NE(window, nullptr) << error;
  }
  // Plugs in a controller with every standard button and axis.
  int plugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  }
  static SDL_Joystick* opened(int device) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device)); }
  static float axis(const engine::WindowEvents& e, const char* name) {
    const auto it = e.input.axes.find(name);
    return it == e.input.axes.end() ? 0.0f : it->second;
  }
  // Polls until `done` holds of the events (SDL may take a few polls to pass
  // a device's news on), at most 50 times; the last poll's events, with
  // every button that went down on the way.
  template <class Done>
  engine::WindowEvents pollUntil(Done done) {
    std::vector<std::string> pressed;
    engine::WindowEvents e;
    for (int i = 0; i < 50; ++i) {
      e = window->poll();
      pressed.insert(pressed.end(), e.input.joystickPressed.begin(), e.input.joystickPressed.end());
      e.input.joystickPressed = pressed;
      if (done(e)) break;
      SDL_Delay(2);
    }
    return e;
  }
  std::unique_ptr<engine::SdlWindow> window;
};

TEST_F(WindowControllers, APluggedInStickSteersAndAPulledOutOneLetsGo) {
  const int device = plugIn();
  ASSERT_GE(device, 0) << SDL_GetError();
  pollUntil([&](const engine::WindowEvents&) { return opened(device) != nullptr; });  // the controller arrives
  SDL_Joystick* pad = opened(device);
  ASSERT_NE(pad, nullptr) << "the window opened the controller";
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  const engine::WindowEvents moving = pollUntil([](const engine::WindowEvents& e) {
    return axis(e, "Horizontal") != 0 && !e.input.joystickPressed.empty();
  });
  EXPECT_NEAR(axis(moving, "Horizontal"), 0.7071f, 1e-3f);
  EXPECT_NEAR(axis(moving, "Vertical"), 0.7071f, 1e-3f) << "up on the stick is up";
  EXPECT_NE(std::find(moving.input.joystickPressed.begin(), moving.input.joystickPressed.end(), "A"),
            moving.input.joystickPressed.end());

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  const engine::WindowEvents gone = pollUntil([](const engine::WindowEvents& e) { return axis(e, "Horizontal") == 0; });
  EXPECT_EQ(axis(gone, "Horizontal"), 0.0f);
  EXPECT_EQ(axis(gone, "Vertical"), 0.0f);
  EXPECT_FALSE(window->poll().closed) << "the window goes on";

  const int again = plugIn();
  ASSERT_GE(again, 0);
  pollUntil([&](const engine::WindowEvents&) { return opened(again) != nullptr; });
  ASSERT_NE(opened(again), nullptr);
  SDL_JoystickSetVirtualAxis(opened(again), SDL_CONTROLLER_AXIS_LEFTX, -32768);
  const engine::WindowEvents back = pollUntil([](const engine::WindowEvents& e) { return axis(e, "Horizontal") != 0; });
  EXPECT_NEAR(axis(back, "Horizontal"), -1.0f, 1e-3f) << "plugged in again";
  SDL_JoystickDetachVirtual(again);
}

}  // namespace
