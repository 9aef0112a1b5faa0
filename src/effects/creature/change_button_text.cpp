/*
 * Steps a button's label through AnimationNames, with ValuetoGet as the index of the name shown
 * next and NameAt checking the range before an entry is read.
 */
#include "effects/creature/change_button_text.h"

#include <fmt/format.h>

#include "host/ui.h"

namespace effects {

const std::string* ChangeButtonText::NameAt(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < AnimationNames.size()) return &AnimationNames[static_cast<size_t>(index)];
  log().error(fmt::format("ChangeButtonText on \"{}\": AnimationNames has no entry {} (it has {})", object().name(), index,
                          AnimationNames.size()));
  return nullptr;
}

void ChangeButtonText::onFirstFrame() {
  if (const std::string* first = NameAt(0)) AnimationSelected = *first;
}

void ChangeButtonText::ChangeText() {
  host::Text& label = *object().componentInChildren<host::Text>();
  const std::string* name = NameAt(ValuetoGet);
  if (!name) {
    ValuetoGet = 0;  // start the list again at the next click
    return;
  }
  label.text = *name;
  // With three names the index goes 0, 1, 2, 0; comparing as size_t keeps the addition from
  // overflowing int32_t.
  ValuetoGet = static_cast<size_t>(ValuetoGet) + 1 >= AnimationNames.size() ? 0 : ValuetoGet + 1;
}

}  // namespace effects
