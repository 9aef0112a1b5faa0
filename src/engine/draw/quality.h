#pragma once
// How finely the world is drawn at each quality level. The overlay is always
// drawn at the picture's own resolution.
#include <cstdint>

namespace engine {

struct DrawQuality {
  // World samples per picture pixel along each axis: 2 and 3 average 4 and 9
  // samples a pixel, smoothing the edges of shapes; 0 draws the world at half
  // the width and height and enlarges it.
  int32_t samples = 1;
  bool shading = true;  // faces lit by the light; else flat colours
};

// Level 0 (Low): half resolution, flat. 1 (Medium): full resolution, shaded.
// 2 (High): shaded, 2 x 2 samples a pixel. 3 and above (Ultra): 3 x 3.
inline DrawQuality drawQuality(int32_t level) {
  if (level <= 0) return {0, false};
  if (level == 1) return {1, true};
  return {level == 2 ? 2 : 3, true};
}

}  // namespace engine
