#pragma once
// A pose button's label changer: each ChangeText shows the next of its
// animation names on the label in its object or children, wrapping round.
#include <cstdint>
#include <string>
#include <vector>

#include "host/component.h"
#include "host/registry.h"

namespace effects {

class ChangeButtonText : public host::SceneScript {
 public:
  int32_t ValuetoGet = 0;
  std::vector<std::string> AnimationNames;
  std::string AnimationSelected;

  void onFirstFrame() override;
  void ChangeText();

  static void describe(host::ScriptRegistry& r) {
    r.add<ChangeButtonText>("ChangeButtonText")
        .field("ValuetoGet", &ChangeButtonText::ValuetoGet)
        .field("AnimationNames", &ChangeButtonText::AnimationNames)
        .field("AnimationSelected", &ChangeButtonText::AnimationSelected)
        .command("ChangeText", &ChangeButtonText::ChangeText);
  }

 private:
  // The name at `index`, or an error line and null when the list is shorter.
  const std::string* NameAt(int32_t index);
};

}  // namespace effects
