#pragma once
// A button bound on every input device: a keyboard key, a joystick button
// and an on-screen mobile button, each by name.
#include <string>

namespace host {

class Input;

struct InputBinding {
  std::string keyboard;
  std::string joystick;
  std::string mobile;
  // True in the frame in which the active device's bound button went down.
  bool buttonDown(const Input& input) const;
};

}  // namespace host
