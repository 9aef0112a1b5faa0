#pragma once
// How finely the world is drawn at each quality level. The overlay is always
// drawn at the picture's own resolution.
#include <cstdint>

namespace engine {

struct DrawQuality {
  // World samples per picture pixel along each axis: 2 averages 4 samples a
  // pixel; 0 draws the world at half the width and height and enlarges it.
  int32_t samples = 1;
  bool shading = true;       // faces lit by the light; else flat colours
  bool smoothEdges = false;  // pixels at a sharp change of colour blend with their neighbours
};

// Level 0 (Low): half resolution, flat. 1 (Medium): full resolution, shaded.
// 2 (High): shaded, edges smoothed. 3 and above (Ultra): shaded, 2 x 2
// samples a pixel.
inline DrawQuality drawQuality(int32_t level) {
  if (level <= 0) return {0, false, false};
  if (level == 1) return {1, true, false};
  if (level == 2) return {1, true, true};
  return {2, true, false};
}

}  // namespace engine
