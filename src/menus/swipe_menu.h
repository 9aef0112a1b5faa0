#pragma once
// A swiped carousel: each child of the script's object is a page. While the
// pointer is held the scroll position is only recorded; once released the
// scroll bar is pulled a tenth of the way per frame onto the page nearest
// the recorded position, and that page grows toward scale 4 while the others
// shrink toward 3.
#include <vector>

#include "host/component.h"
#include "host/registry.h"

namespace menus {

class SwipeMenu : public host::SceneScript {
 public:
  static constexpr float kPull = 0.1f;
  static constexpr float kSelectedScale = 4.0f;
  static constexpr float kOtherScale = 3.0f;

  host::Ref<host::SceneObject> scrollbar;

  void onFrame() override;

  static void describe(host::ScriptRegistry& r) {
    r.add<SwipeMenu>("SwipeMenu").field("scrollbar", &SwipeMenu::scrollbar);
  }

 private:
  // Whether the recorded position lies strictly inside page i's band.
  bool selects(size_t i, float halfBand) const;
  void grow(int32_t page) const;

  float scroll_pos = 0.0f;
  std::vector<float> pos;
};

}  // namespace menus
