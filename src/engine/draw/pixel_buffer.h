#pragma once
// An RGBA picture in memory, rows from the top.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/math.h"

namespace engine {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A colour of floats from 0 to 1 as bytes (clamped, rounded; not a number is 0).
inline Rgba toRgba(host::Vec4 c) {
  const auto byte = [](float v) { return static_cast<uint8_t>(v > 0 ? (v < 1 ? v * 255.0f + 0.5f : 255.0f) : 0.0f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

class PixelBuffer {
 public:
  PixelBuffer(int32_t width, int32_t height)
      : width_(std::max(width, 1)), height_(std::max(height, 1)),
        pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

  // A new size; the contents are then unspecified until the next clear.
  void resize(int32_t width, int32_t height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // x from the left, y from the top.
  Rgba at(int32_t x, int32_t y) const { return pixels_[index(x, y)]; }
  Rgba& at(int32_t x, int32_t y) { return pixels_[index(x, y)]; }
  // Rows from the top, four bytes a pixel.
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

  void clear(Rgba colour) { clear(colour, 0, height_); }
  // Only rows y0 to y1 - 1.
  void clear(Rgba colour, int32_t y0, int32_t y1) {
    const auto from = static_cast<ptrdiff_t>(index(0, y0)), to = static_cast<ptrdiff_t>(index(0, y1));
    std::fill(pixels_.begin() + from, pixels_.begin() + to, colour);
  }
  // Lays `colour` over the pixel by its alpha times `coverage` (0 to 1).
  void blend(int32_t x, int32_t y, Rgba colour, float coverage = 1.0f) { blendInto(at(x, y), colour, coverage); }
  static void blendInto(Rgba& p, Rgba colour, float coverage = 1.0f) {
    const float a = coverage * static_cast<float>(colour.a) / 255.0f;
    const auto mix = [a](uint8_t under, uint8_t over) {
      return static_cast<uint8_t>(static_cast<float>(under) + (static_cast<float>(over) - static_cast<float>(under)) * a + 0.5f);
    };
    p = {mix(p.r, colour.r), mix(p.g, colour.g), mix(p.b, colour.b), 255};
  }

 private:
  size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }
  int32_t width_, height_;
  std::vector<Rgba> pixels_;
};

}  // namespace engine
