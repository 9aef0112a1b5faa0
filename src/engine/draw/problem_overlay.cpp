#include "engine/draw/problem_overlay.h"

#include <algorithm>

namespace engine {

void addProblemOverlay(DrawList& list, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  constexpr float kLine = 20, kMargin = 8;
  const host::Vec2 canvas = list.canvasSize;
  const size_t fit = std::max<size_t>(1, static_cast<size_t>((canvas.y / 2 - 2 * kMargin) / kLine));
  const size_t shown = std::min(lines.size(), fit);
  const float height = static_cast<float>(shown) * kLine + 2 * kMargin;
  list.overlay.push_back(RectDraw{{0, canvas.y - height}, {canvas.x, height}, {0.1f, 0.02f, 0.02f, 0.85f}});
  for (size_t i = 0; i < shown; ++i) {
    const bool last = i + 1 == shown && shown < lines.size();
    const std::string text = last ? "... and " + std::to_string(lines.size() - i) + " more" : lines[i];
    const float top = canvas.y - kMargin - static_cast<float>(i + 1) * kLine;
    list.overlay.push_back(TextDraw{text, {kMargin, top}, {canvas.x - 2 * kMargin, kLine}, {1, 0.82f, 0.78f, 1}, 15,
                                    TextDraw::Align::Left});
  }
}

}  // namespace engine
