#pragma once
// A pose button's label changer: each ChangeText shows the next of its
// animation names on the label in its object or children, wrapping round.
#include <cstdint>
#include <string>
#include <vector>

#include "host/component.h"

namespace effects {

class ChangeButtonText : public host::SceneScript {
 public:
  int32_t ValuetoGet = 0;
  std::vector<std::string> AnimationNames;
  std::string AnimationSelected;

  void onFirstFrame() override;
  void ChangeText();

 private:
  // The name at `index`, or an error line and null when the list is shorter.
  const std::string* NameAt(int32_t index);
};

}  // namespace effects
