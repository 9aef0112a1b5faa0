#pragma once
// What the level-select screens share: hiding the buttons of levels not yet reached.
#include <vector>

#include "host/component.h"
#include "host/int32.h"

namespace progress {

using Buttons = std::vector<host::Ref<host::SceneObject>>;

// Hides button j when the scene index first + j lies past `reached`;
// buttons that pass are left as the scene made them.
inline void hideUnreached(const Buttons& buttons, int32_t first, int32_t reached) {
  for (size_t j = 0; j < buttons.size(); ++j)
    if (host::wrapAdd(first, static_cast<int32_t>(j)) > reached) buttons[j]->setActive(false);
}

}  // namespace progress
