#pragma once
// The moving parts of sliders and scroll bars: drawing paints the handles
// here and the pointer moves them from here.
#include <algorithm>

#include "host/ui.h"

namespace engine {

// A slider's handle: a square as high as the slider, at least 8 pixels.
inline float sliderHandleSide(const host::RectTransform::Rect& r) { return std::max(8.0f, r.size.y); }

// A scroll bar's handle runs along its longer side, a fifth of it long.
struct ScrollbarHandle {
  bool across = true;  // horizontal
  float length = 0;
};
inline ScrollbarHandle scrollbarHandle(const host::RectTransform::Rect& r) {
  const bool across = r.size.x >= r.size.y;
  return {across, (across ? r.size.x : r.size.y) * 0.2f};
}

// How far along its travel (0 to 1) a handle of `handle` pixels centred on
// `at` is, on a track from `from` that is `length` long.
inline float handleFraction(float at, float from, float length, float handle) {
  const float travel = length - handle;
  if (!(travel > 0)) return 0;
  return std::clamp((at - from - handle / 2) / travel, 0.0f, 1.0f);
}

// The slider's fraction that puts its handle under the point.
inline float sliderFractionAt(const host::RectTransform::Rect& r, host::Vec2 p) {
  return handleFraction(p.x, r.min.x, r.size.x, sliderHandleSide(r));
}

// The scroll bar's value that puts its handle under the point.
inline float scrollbarValueAt(const host::RectTransform::Rect& r, host::Vec2 p) {
  const ScrollbarHandle h = scrollbarHandle(r);
  return h.across ? handleFraction(p.x, r.min.x, r.size.x, h.length) : handleFraction(p.y, r.min.y, r.size.y, h.length);
}

}  // namespace engine
