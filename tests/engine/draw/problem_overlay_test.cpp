// The problems shown over the game: a band at the top, one line each, and
// the lines that do not fit counted in the last.
#include <gtest/gtest.h>

#include "engine/draw/problem_overlay.h"

namespace {

using engine::DrawList;
using engine::RectDraw;
using engine::TextDraw;

std::vector<std::string> texts(const DrawList& list) {
  std::vector<std::string> out;
  for (const auto& item : list.overlay)
    if (const auto* text = std::get_if<TextDraw>(&item)) out.push_back(text->text);
  return out;
}

TEST(ProblemOverlay, NoProblemsDrawNothing) {
  DrawList list;
  engine::addProblemOverlay(list, {});
  EXPECT_TRUE(list.overlay.empty());
}

TEST(ProblemOverlay, ABandAtTheTopHoldsOneLineEach) {
  DrawList list;
  list.canvasSize = {640, 360};
  engine::addProblemOverlay(list, {"a.json: invalid JSON", "b.json: unknown class"});
  ASSERT_EQ(list.overlay.size(), 3u);
  const auto& band = std::get<RectDraw>(list.overlay[0]);
  EXPECT_EQ(band.min.y + band.size.y, 360);
  EXPECT_EQ(band.size.x, 640);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a.json: invalid JSON", "b.json: unknown class"}));
  const auto& first = std::get<TextDraw>(list.overlay[1]);
  const auto& second = std::get<TextDraw>(list.overlay[2]);
  EXPECT_GT(first.min.y, second.min.y);  // the first line on top
  EXPECT_GE(second.min.y, band.min.y);
}

TEST(ProblemOverlay, LinesBeyondHalfTheCanvasAreCounted) {
  DrawList list;
  list.canvasSize = {640, 120};  // room for two lines
  engine::addProblemOverlay(list, {"one", "two", "three", "four"});
  EXPECT_EQ(texts(list), (std::vector<std::string>{"one", "... and 3 more"}));
}

}  // namespace
