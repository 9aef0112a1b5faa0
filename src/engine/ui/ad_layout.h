#pragma once
// Where the simulated ads sit on the canvas: drawing paints them there and
// pointer routing gives presses there to them.
#include <algorithm>

#include "host/math.h"

namespace engine {

struct CanvasRect {
  host::Vec2 min{0, 0}, size{0, 0};
  bool contains(host::Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// A shown banner: centred along the bottom edge, at most 480 pixels wide.
inline CanvasRect bannerAdRect(host::Vec2 canvasSize) {
  const host::Vec2 size(std::min(canvasSize.x, 480.0f), 75.0f);
  return {{(canvasSize.x - size.x) / 2, 0}, size};
}

// An open full-screen ad's card, centred over a dimmed screen.
inline CanvasRect fullScreenAdCard(host::Vec2 canvasSize) {
  const host::Vec2 card = canvasSize * 0.7f;
  return {(canvasSize - card) / 2.0f, card};
}

// The card's close button, in its upper-right corner.
inline CanvasRect fullScreenAdCloseButton(host::Vec2 canvasSize) {
  const CanvasRect card = fullScreenAdCard(canvasSize);
  const host::Vec2 size(48, 48);
  return {card.min + card.size - size - host::Vec2(12, 12), size};
}

}  // namespace engine
