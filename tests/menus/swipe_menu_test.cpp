// The swipe menu: records the scroll position while the pointer is held,
// then pulls the bar onto the nearest page and grows that page.
#include <cmath>

#include "menus_fixture.h"

namespace menustest {
namespace {

using Swipe = MenusFixture;

// "Content" carries the swipe menu and `pages` children at scale 3.5;
// "Bar" carries the scroll-bar widget at `barValue`.
void startSwipe(Swipe& f, int pages, float barValue) {
  std::vector<engine::ObjectDesc> children;
  for (int i = 0; i < pages; ++i) {
    auto page = f.object("Page" + std::to_string(i));
    page.scale = {3.5f, 3.5f, 1.0f};
    children.push_back(page);
  }
  auto content = f.object("Content", {f.component("SwipeMenu", {{"scrollbar", f.ref("Bar")}})}, std::move(children));
  auto bar = f.object("Bar", {f.component("Scrollbar", {{"value", barValue}})});
  f.start({f.scene("Menu", {bar, content})});
}

float bar(Swipe& f) { return f.script<host::Scrollbar>("Bar").value; }
host::Vec3 scale(Swipe& f, int page) { return f.at("Content/Page" + std::to_string(page)).localScale(); }

engine::FrameInput pointerHeld() {
  engine::FrameInput in;
  in.pointerHeld = true;
  return in;
}

// Drags the bar to `at` with the pointer held for one frame, then releases.
void dragTo(Swipe& f, float at) {
  f.script<host::Scrollbar>("Bar").value = at;
  f.world->frame(static_cast<double>(f.fixedTimestep), pointerHeld());
}

TEST_F(Swipe, AfterReleaseTheBarIsPulledATenthOfTheWayPerFrameToTheNearestPage) {
  startSwipe(*this, 3, 0.0f);
  dragTo(*this, 0.6f);
  EXPECT_EQ(bar(*this), 0.6f) << "only recorded while held";
  EXPECT_FLOAT_EQ(scale(*this, 1).x, 3.55f) << "the selected page grows even while held";

  const float expectedBar[] = {0.59f, 0.581f, 0.5729f};
  for (float expected : expectedBar) {
    frames(1);
    EXPECT_NEAR(bar(*this), expected, 1e-6f);
  }
  // Four frames in all: page 1 grows toward 4, pages 0 and 2 shrink toward 3.
  const float grown = 4.0f - 0.5f * std::pow(0.9f, 4.0f);
  const float shrunk = 3.0f + 0.5f * std::pow(0.9f, 4.0f);
  EXPECT_NEAR(scale(*this, 1).x, grown, 1e-5f);
  EXPECT_NEAR(scale(*this, 1).y, grown, 1e-5f);
  for (int other : {0, 2}) {
    EXPECT_NEAR(scale(*this, other).x, shrunk, 1e-5f);
    EXPECT_NEAR(scale(*this, other).y, shrunk, 1e-5f);
  }
  for (int page : {0, 1, 2}) EXPECT_EQ(scale(*this, page).z, 0.0f) << "the third component is written as 0";
}

TEST_F(Swipe, WhichPageTheRecordedPositionSelects) {
  struct Case {
    const char* name;
    int pages;
    std::optional<float> recorded;  // none: never touched
    float barBefore;
    std::optional<int> selected;    // none: nothing pulled or rescaled
    float pullTarget;
  };
  const Case cases[] = {
      {"before any touch the first page is selected", 3, std::nullopt, 0.3f, 0, 0.0f},
      {"near the last page", 3, 0.9f, 0.9f, 2, 1.0f},
      {"just inside page 1's band", 3, 0.2501f, 0.2501f, 1, 0.5f},
      {"exactly on a band edge", 3, 0.25f, 0.25f, std::nullopt, 0.0f},
      {"exactly on the far edge of page 1", 3, 0.75f, 0.75f, std::nullopt, 0.0f},
      {"two pages", 2, 0.4f, 0.4f, 0, 0.0f},
      {"five pages", 5, 0.3f, 0.3f, 1, 0.25f},
      {"one page is never selected", 1, 0.0f, 0.0f, std::nullopt, 0.0f},
      {"one page, untouched", 1, std::nullopt, 0.2f, std::nullopt, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startSwipe(*this, c.pages, c.barBefore);
    if (c.recorded) dragTo(*this, *c.recorded);
    const float before = bar(*this);
    std::vector<host::Vec3> scalesBefore;
    for (int i = 0; i < c.pages; ++i) scalesBefore.push_back(scale(*this, i));

    frames(1);
    if (!c.selected) {
      EXPECT_EQ(bar(*this), before);
      for (int i = 0; i < c.pages; ++i) EXPECT_EQ(scale(*this, i), scalesBefore[static_cast<size_t>(i)]) << i;
      continue;
    }
    EXPECT_FLOAT_EQ(bar(*this), before + (c.pullTarget - before) * 0.1f);
    for (int i = 0; i < c.pages; ++i) {
      const float target = i == *c.selected ? 4.0f : 3.0f;
      const float from = scalesBefore[static_cast<size_t>(i)].x;
      EXPECT_FLOAT_EQ(scale(*this, i).x, from + (target - from) * 0.1f) << i;
    }
  }
}

TEST_F(Swipe, MovingTheBarAfterReleaseKeepsTheRecordedPage) {
  startSwipe(*this, 3, 0.0f);
  dragTo(*this, 0.9f);
  script<host::Scrollbar>("Bar").value = 0.1f;  // moved by something else, pointer up
  frames(1);
  EXPECT_FLOAT_EQ(bar(*this), 0.1f + 0.9f * 0.1f) << "still pulled toward the last page";
}

TEST_F(Swipe, NoPagesDoesNothing) {
  startSwipe(*this, 0, 0.4f);
  frames(2);
  world->frame(static_cast<double>(fixedTimestep), pointerHeld());
  frames(1);
  EXPECT_EQ(bar(*this), 0.4f);
  EXPECT_TRUE(lines().empty());
}

TEST_F(Swipe, PagesAddedAtRunTimeCountFromTheNextFrame) {
  startSwipe(*this, 2, 0.0f);
  dragTo(*this, 0.5f);  // on the edge between two pages: nothing selected
  frames(1);
  EXPECT_EQ(bar(*this), 0.5f);
  world->scene().instantiate(object("Page2"), &at("Content"));
  frames(1);
  EXPECT_FLOAT_EQ(bar(*this), 0.5f) << "0.5 is now page 1 itself: pulled onto where it already is";
  EXPECT_FLOAT_EQ(scale(*this, 1).x, 3.55f);
}

}  // namespace
}  // namespace menustest
