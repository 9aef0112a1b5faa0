#pragma once
// What the player does in a frame, and the input service that scripts read it from.
#include <algorithm>
#include <bitset>
#include <map>
#include <string>
#include <vector>

#include "host/input_binding.h"
#include "host/services.h"

namespace engine {

// What the player does in one frame.
struct FrameInput {
  std::bitset<host::kKeyCount> pressed;  // went down in this frame
  std::bitset<host::kKeyCount> held;
  bool pointerHeld = false;
  host::Vec2 pointer{0, 0};
  std::map<std::string, float, std::less<>> axes;  // named input axes; absent ones read 0
  std::vector<std::string> joystickPressed;  // game-controller buttons that went down ("A" is the south one)
};

class InputState final : public host::Input {
 public:
  bool keyPressed(host::Key k) const override { return frame_.pressed.test(static_cast<size_t>(k)); }
  bool keyHeld(host::Key k) const override { return frame_.held.test(static_cast<size_t>(k)); }
  bool pointerHeld() const override { return frame_.pointerHeld; }
  host::Vec2 pointerPosition() const override { return frame_.pointer; }
  float axis(std::string_view name) const override {
    const auto it = frame_.axes.find(name);
    return it == frame_.axes.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
  }
  bool buttonDown(const host::InputBinding& binding) const override {
    const auto key = host::keyFromName(binding.keyboard);
    if (key && keyPressed(*key)) return true;
    return !binding.joystick.empty() && std::find(frame_.joystickPressed.begin(), frame_.joystickPressed.end(),
                                                  binding.joystick) != frame_.joystickPressed.end();
  }
  void sample(const FrameInput& in) {
    frame_ = in;
    frame_.held |= in.pressed;  // a key that went down is held in that frame
  }

 private:
  FrameInput frame_;
};

}  // namespace engine
