#pragma once
// A button bound on every input device: a keyboard key, a joystick button
// and an on-screen mobile button, each by name.
#include <string>

namespace host {

class Input;

struct InputBinding {
  std::string keyboard;  // a key's name, "A".."Z" or "0".."9"
  std::string joystick;  // a joystick button's name
  std::string mobile;    // an on-screen button's name
  // True in the frame in which the active device's bound button went down.
  bool buttonDown(const Input& input) const;
};

}  // namespace host
