#include "menus/swipe_menu.h"

#include <limits>

#include "host/ui.h"

namespace menus {

namespace {

float toward(float value, float target, float factor) { return value + (target - value) * factor; }

// The distance between neighbouring pages. A single page is infinitely far
// from a neighbour it does not have, so its position (infinity times 0) is
// not a number and no band ever selects it.
float pageDistance(int32_t pages) {
  if (pages == 1) return std::numeric_limits<float>::infinity();
  return 1.0f / static_cast<float>(pages - 1);
}

}  // namespace

void SwipeMenu::onFrame() {
  host::Transform& content = transform();
  const int32_t pages = content.childCount();
  const float d = pageDistance(pages);
  const float h = d / 2.0f;
  pos.assign(static_cast<size_t>(pages), 0.0f);
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = d * static_cast<float>(i);

  host::Scrollbar& bar = *scrollbar->component<host::Scrollbar>();
  if (input().pointerHeld()) {
    scroll_pos = bar.value;
  } else {
    for (size_t i = 0; i < pos.size(); ++i)
      if (selects(i, h)) bar.setValue(toward(bar.value, pos[i], kPull));
  }
  for (size_t i = 0; i < pos.size(); ++i)
    if (selects(i, h)) grow(static_cast<int32_t>(i));
}

bool SwipeMenu::selects(size_t i, float halfBand) const {
  return pos[i] - halfBand < scroll_pos && scroll_pos < pos[i] + halfBand;
}

void SwipeMenu::grow(int32_t page) const {
  const host::Transform& content = transform();
  for (int32_t j = 0; j < content.childCount(); ++j) {
    host::Transform& t = content.child(j)->transform();
    const host::Vec3 s = t.localScale();
    const float target = j == page ? kSelectedScale : kOtherScale;
    // The third component is always written as 0.
    t.setLocalScale({toward(s.x, target, kPull), toward(s.y, target, kPull), 0.0f});
  }
}

}  // namespace menus
