#include "engine/draw/painter.h"

#include <array>
#include <cmath>

namespace engine {

Rgba Texture::at(float u, float v) const {
  if (width <= 0 || height <= 0) return {};
  const int32_t x = std::clamp(static_cast<int32_t>(u * static_cast<float>(width)), 0, width - 1);
  const int32_t y = std::clamp(static_cast<int32_t>((1.0f - v) * static_cast<float>(height)), 0, height - 1);
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

namespace {

using host::Vec2;
using host::Vec3;
using host::Vec4;

struct ClipVertex {
  Vec4 clip;
  Vec2 uv;
};

// Keeps the part of the polygon in front of the near plane (z >= -w).
std::vector<ClipVertex> clipNear(const std::array<ClipVertex, 3>& in) {
  std::vector<ClipVertex> out;
  for (size_t i = 0; i < 3; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % 3];
    const float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) {
      const float t = da / (da - db);
      out.push_back({a.clip + (b.clip - a.clip) * t, a.uv + (b.uv - a.uv) * t});
    }
  }
  return out;
}

class Rasteriser {
 public:
  explicit Rasteriser(PixelBuffer& target) : t_(target) {}

  // `cullBack`: skip the triangle when its back is turned to the camera.
  void triangle(const std::array<ClipVertex, 3>& v, Vec4 colour, const Texture* texture, bool cullBack) {
    const auto poly = clipNear(v);
    for (size_t i = 1; i + 1 < poly.size(); ++i) screenTriangle({poly[0], poly[i], poly[i + 1]}, colour, texture, cullBack);
  }

  // A disc `radius` pixels across the x and y axes around the clip-space
  // centre, depth-tested against the meshes but leaving the depth alone.
  void disc(Vec4 centre, Vec2 radius, Vec4 colour) {
    if (!(centre.z + centre.w >= 0) || !(centre.w > 0)) return;  // behind the camera
    const Vec3 p = toScreen(centre);
    if (!(p.z <= 1) || !(radius.x >= 0.25f && radius.y >= 0.25f) || !(radius.x < 4096 && radius.y < 4096)) return;
    const auto span = [](float lo, float hi, int32_t size) {
      return std::pair{static_cast<int32_t>(std::clamp(std::floor(lo), 0.0f, static_cast<float>(size))),
                       static_cast<int32_t>(std::clamp(std::ceil(hi), 0.0f, static_cast<float>(size)))};
    };
    const auto [x0, x1] = span(p.x - radius.x, p.x + radius.x, t_.width());
    const auto [y0, y1] = span(p.y - radius.y, p.y + radius.y, t_.height());
    const Rgba c = toRgba(colour);
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - p.x) / radius.x, dy = (static_cast<float>(y) + 0.5f - p.y) / radius.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Full inside, fading over the outer third: a soft spark.
        const float cover = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
        if (cover > 0 && p.z < t_.depthAt(x, y)) t_.blend(x, y, c, cover);
      }
  }

  void line(Vec4 a, Vec4 b, Rgba colour) {
    const float da = a.z + a.w, db = b.z + b.w;
    if (!(da >= 0 || db >= 0)) return;  // behind the near plane (or not a number)
    const Vec4 from = da < 0 ? a + (b - a) * (da / (da - db)) : a;
    const Vec4 to = db < 0 ? b + (a - b) * (db / (db - da)) : b;
    const Vec3 p = toScreen(from), q = toScreen(to);
    const float steps = std::ceil(std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)));
    if (!(steps <= 20000)) return;  // nearly on the camera: not worth drawing
    for (float i = 0; i <= steps; ++i) {
      const float s = steps == 0 ? 0 : i / steps;
      plot(p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, colour);
    }
  }

 private:
  // Pixels from the top-left, depth from -1 (near) to 1 (far).
  Vec3 toScreen(Vec4 c) const {
    const float w = c.w == 0 ? 1e-6f : c.w;
    return {(c.x / w * 0.5f + 0.5f) * static_cast<float>(t_.width()), (0.5f - c.y / w * 0.5f) * static_cast<float>(t_.height()), c.z / w};
  }

  void plot(float x, float y, Rgba c) {
    if (x >= 0 && y >= 0 && x < static_cast<float>(t_.width()) && y < static_cast<float>(t_.height()))
      t_.at(static_cast<int32_t>(x), static_cast<int32_t>(y)) = c;
  }

  void screenTriangle(const std::array<ClipVertex, 3>& v, Vec4 colour, const Texture* texture, bool cullBack) {
    std::array<Vec3, 3> p;
    std::array<float, 3> invW;
    for (size_t i = 0; i < 3; ++i) {
      p[i] = toScreen(v[i].clip);
      invW[i] = 1.0f / (v[i].clip.w == 0 ? 1e-6f : v[i].clip.w);
    }
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (!(std::abs(area) >= 1e-8f)) return;  // no area, or not a number (a shape scaled to nothing)
    // A face turned to the camera has a positive area here (y runs down the screen).
    if (cullBack && area < 0) return;
    // The box around the triangle, cut to the picture before it becomes whole numbers.
    const auto within = [](float v, int32_t size) { return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(size - 1))); };
    const int32_t x0 = within(std::floor(std::min({p[0].x, p[1].x, p[2].x})), t_.width());
    const int32_t x1 = within(std::ceil(std::max({p[0].x, p[1].x, p[2].x})), t_.width());
    const int32_t y0 = within(std::floor(std::min({p[0].y, p[1].y, p[2].y})), t_.height());
    const int32_t y1 = within(std::ceil(std::max({p[0].y, p[1].y, p[2].y})), t_.height());
    const Rgba flat = toRgba(colour);
    // Edge functions are linear in x: step them along each row.
    const float invArea = 1.0f / area;
    struct Edge {
      float a, b, c;  // value at (px, py) = a * px + b * py + c, already divided by the area
    };
    const auto edgeOf = [&](const Vec3& from, const Vec3& to) {
      return Edge{-(to.y - from.y) * invArea, (to.x - from.x) * invArea, ((to.y - from.y) * from.x - (to.x - from.x) * from.y) * invArea};
    };
    const std::array<Edge, 3> e{edgeOf(p[1], p[2]), edgeOf(p[2], p[0]), edgeOf(p[0], p[1])};
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float w0 = e[0].a * px + e[0].b * py + e[0].c, w1 = e[1].a * px + e[1].b * py + e[1].c,
                    w2 = e[2].a * px + e[2].b * py + e[2].c;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        if (z > 1) continue;  // beyond the far plane
        float& depth = t_.depthAt(x, y);
        if (z >= depth) continue;
        Rgba c = flat;
        if (texture) {
          // Perspective-correct texture coordinates.
          const float q = w0 * invW[0] + w1 * invW[1] + w2 * invW[2];
          const Vec2 uv = (v[0].uv * (w0 * invW[0]) + v[1].uv * (w1 * invW[1]) + v[2].uv * (w2 * invW[2])) / q;
          const Rgba s = texture->at(uv.x, uv.y);
          if (s.a < 128) continue;  // cut-out: see-through pixels leave what is behind
          c = toRgba(colour * Vec4(s.r, s.g, s.b, 255) / 255.0f);
        }
        depth = z;
        if (c.a == 255) t_.at(x, y) = c;
        else t_.blend(x, y, c);
      }
  }

  PixelBuffer& t_;
};

// Canvas pixels (lower-left origin) to target rows and columns, as a half-open box.
struct PixelBox {
  int32_t x0, y0, x1, y1;
};
PixelBox toPixels(const PixelBuffer& t, Vec2 scale, Vec2 min, Vec2 size) {
  const auto r = [](float v) { return static_cast<int32_t>(std::lround(v)); };
  return {std::max(0, r(min.x * scale.x)), std::max(0, r(static_cast<float>(t.height()) - (min.y + size.y) * scale.y)),
          std::min(t.width(), r((min.x + size.x) * scale.x)), std::min(t.height(), r(static_cast<float>(t.height()) - min.y * scale.y))};
}

void fillRect(PixelBuffer& t, Vec2 scale, const RectDraw& r) {
  const PixelBox b = toPixels(t, scale, r.min, r.size);
  const Rgba c = toRgba(r.colour);
  for (int32_t y = b.y0; y < b.y1; ++y)
    for (int32_t x = b.x0; x < b.x1; ++x) c.a == 255 ? void(t.at(x, y) = c) : t.blend(x, y, c);
}

// A ring filling its box's shorter side, with edges smoothed over a pixel.
void fillRing(PixelBuffer& t, Vec2 scale, const RingDraw& r) {
  const PixelBox b = toPixels(t, scale, r.min, r.size);
  const float outer = std::min(r.size.x * scale.x, r.size.y * scale.y) / 2, inner = outer * 0.72f;
  if (!(outer > 0)) return;
  const float cx = (static_cast<float>(b.x0) + static_cast<float>(b.x1)) / 2, cy = (static_cast<float>(b.y0) + static_cast<float>(b.y1)) / 2;
  const float fraction = std::clamp(std::isfinite(r.fraction) ? r.fraction : 0.0f, 0.0f, 1.0f);
  const Rgba filled = toRgba(r.colour), track = toRgba(r.track);
  constexpr float kTurn = 2 * 3.14159265f;
  for (int32_t y = b.y0; y < b.y1; ++y)
    for (int32_t x = b.x0; x < b.x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, up = cy - (static_cast<float>(y) + 0.5f);
      const float d = std::sqrt(dx * dx + up * up);
      const float cover = std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f);
      if (cover <= 0) continue;
      // Clockwise from the top, 0 to 1 round the ring.
      float turn = std::atan2(dx, up) / kTurn;
      if (turn < 0) turn += 1;
      t.blend(x, y, turn < fraction ? filled : track, cover);
    }
}

// The size text is drawn at when it would not fit: never below this many canvas pixels.
constexpr float kLeastTextSize = 8;

void drawText(PixelBuffer& t, Vec2 scale, const TextDraw& d, TextRenderer& text) {
  const float boxHeight = d.size.y * scale.y;
  float size = d.fontSize > 0 ? d.fontSize * scale.y : std::min(boxHeight * 0.6f, 28.0f * scale.y);
  if (!(size >= 1)) return;
  size = std::min(size, 512.0f);
  const PixelBox box = toPixels(t, scale, d.min, d.size);
  const int32_t pad = d.align == TextDraw::Align::Centre ? 0 : static_cast<int32_t>(4 * scale.x);
  const int32_t roomX = box.x1 - box.x0 - pad, roomY = box.y1 - box.y0;
  const float least = std::min(size, std::max(1.0f, kLeastTextSize * scale.y));
  TextMask mask = text.render(d.text, static_cast<int32_t>(std::lround(size)));
  // Shrinks by the part that does not fit; glyphs do not scale exactly, so try again while it is still too big.
  for (int tries = 0; tries < 4 && mask.width > 0 && (mask.width > roomX || mask.height > roomY) && size > least; ++tries) {
    const float by = std::min(static_cast<float>(roomX) / static_cast<float>(mask.width), static_cast<float>(roomY) / static_cast<float>(mask.height));
    size = std::max(least, std::floor(size * std::min(by, 0.97f)));
    mask = text.render(d.text, static_cast<int32_t>(size));
  }
  if (mask.width == 0) return;
  // What still does not fit starts at the left and is cut at the box.
  const int32_t left = d.align == TextDraw::Align::Centre && mask.width <= roomX ? box.x0 + (roomX - mask.width) / 2 : box.x0 + pad;
  const int32_t top = box.y0 + (roomY - mask.height) / 2;
  const Rgba c = toRgba(d.colour);
  for (int32_t y = std::max(0, box.y0 - top); y < mask.height; ++y)
    for (int32_t x = std::max(0, box.x0 - left); x < mask.width; ++x) {
      const int32_t tx = left + x, ty = top + y;
      if (tx >= box.x1) break;
      if (ty >= box.y1) return;
      const uint8_t cover = mask.coverage[static_cast<size_t>(y * mask.width + x)];
      if (cover) t.blend(tx, ty, c, static_cast<float>(cover) / 255.0f);
    }
}

// The meshes and particles through the camera, on a cleared picture.
void paintWorld(const DrawList& list, PixelBuffer& target) {
  const glm::mat4& vp = *list.viewProjection;
  Rasteriser raster(target);
  const Vec3 towardLight = -glm::normalize(list.lightDirection);
  for (const MeshDraw& m : list.meshes) {
    const glm::mat4 mvp = vp * m.model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
    const auto& vs = m.mesh->vertices;
    for (size_t i = 0; i + 2 < vs.size(); i += 3) {
      Vec4 colour = m.colour;
      if (m.lit && list.quality.shading) {
        const Vec3 n = normalMatrix * (vs[i].normal + vs[i + 1].normal + vs[i + 2].normal);
        const float len = glm::length(n);
        const float diffuse = len > 0 ? std::max(0.0f, glm::dot(n / len, towardLight)) : 0.0f;
        colour = Vec4(Vec3(colour) * (0.45f + 0.55f * diffuse), colour.a);
      }
      raster.triangle({{{mvp * Vec4(vs[i].position, 1), vs[i].uv},
                        {mvp * Vec4(vs[i + 1].position, 1), vs[i + 1].uv},
                        {mvp * Vec4(vs[i + 2].position, 1), vs[i + 2].uv}}},
                      colour, m.texture.get(), m.mesh->closed);
    }
  }
  // A world length across the screen: the projection's x and y rows scale
  // it, the clip w divides it.
  const float perX = glm::length(Vec3(vp[0][0], vp[1][0], vp[2][0])) * static_cast<float>(target.width()) / 2;
  const float perY = glm::length(Vec3(vp[0][1], vp[1][1], vp[2][1])) * static_cast<float>(target.height()) / 2;
  for (const BillboardDraw& b : list.billboards) {
    const Vec4 clip = vp * Vec4(b.centre, 1);
    raster.disc(clip, Vec2(perX, perY) * (b.size / 2 / clip.w), b.colour);
  }
}

// Scales the world picture to the target: each target pixel the average of
// its block of samples, or the one sample under it when the world is smaller.
void resample(const PixelBuffer& world, PixelBuffer& target, int32_t samples) {
  for (int32_t y = 0; y < target.height(); ++y)
    for (int32_t x = 0; x < target.width(); ++x) {
      if (samples == 0) {
        target.at(x, y) = world.at(std::min(x / 2, world.width() - 1), std::min(y / 2, world.height() - 1));
        continue;
      }
      uint32_t r = 0, g = 0, b = 0;
      for (int32_t j = 0; j < samples; ++j)
        for (int32_t i = 0; i < samples; ++i) {
          const Rgba s = world.at(x * samples + i, y * samples + j);
          r += s.r, g += s.g, b += s.b;
        }
      const uint32_t n = static_cast<uint32_t>(samples * samples);
      target.at(x, y) = {static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n), static_cast<uint8_t>((b + n / 2) / n), 255};
    }
}

// Where the colour changes sharply between neighbours (a shape's edge), the
// pixel takes in half of its four neighbours' average; flat areas stay as they are.
void smoothEdges(PixelBuffer& p) {
  const int32_t w = p.width(), h = p.height();
  const auto level = [](Rgba c) { return 2 * c.r + 5 * c.g + c.b; };  // brightness, 0 to 2040
  constexpr int kSharp = 96;
  // The row above and this row as they were, with their brightness: rows below are not changed yet.
  std::vector<Rgba> above(static_cast<size_t>(w)), row(static_cast<size_t>(w));
  std::vector<int> aboveLevel(static_cast<size_t>(w)), rowLevel(static_cast<size_t>(w)), belowLevel(static_cast<size_t>(w));
  const auto take = [&](int32_t y, std::vector<Rgba>* pixels, std::vector<int>& levels) {
    for (int32_t x = 0; x < w; ++x) {
      const Rgba c = p.at(x, y);
      if (pixels) (*pixels)[static_cast<size_t>(x)] = c;
      levels[static_cast<size_t>(x)] = level(c);
    }
  };
  take(0, &row, rowLevel);
  if (h > 1) take(1, nullptr, belowLevel);
  for (int32_t y = 1; y + 1 < h; ++y) {
    std::swap(above, row);
    std::swap(aboveLevel, rowLevel);
    std::swap(rowLevel, belowLevel);
    for (int32_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = p.at(x, y);
    take(y + 1, nullptr, belowLevel);
    for (int32_t x = 1; x + 1 < w; ++x) {
      const auto i = static_cast<size_t>(x);
      const int l = rowLevel[i];
      if (std::abs(rowLevel[i - 1] - l) <= kSharp && std::abs(rowLevel[i + 1] - l) <= kSharp && std::abs(aboveLevel[i] - l) <= kSharp &&
          std::abs(belowLevel[i] - l) <= kSharp)
        continue;
      const Rgba c = row[i], around[] = {row[i - 1], row[i + 1], above[i], p.at(x, y + 1)};
      const auto mix = [&](uint8_t Rgba::*channel) {
        int sum = 4 * (c.*channel);
        for (const Rgba& n : around) sum += n.*channel;
        return static_cast<uint8_t>((sum + 4) / 8);
      };
      p.at(x, y) = {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), 255};
    }
  }
}

}  // namespace

void paint(const DrawList& list, PixelBuffer& target, TextRenderer* text, PixelBuffer* world) {
  const Rgba clear = toRgba(list.clearColour);
  target.clear(clear);
  if (list.viewProjection) {
    const int32_t samples = std::clamp(list.quality.samples, 0, 3);
    if (samples == 1) {
      paintWorld(list, target);
    } else {
      PixelBuffer own(1, 1);
      PixelBuffer& w = world ? *world : own;
      w.resize(samples == 0 ? (target.width() + 1) / 2 : target.width() * samples,
               samples == 0 ? (target.height() + 1) / 2 : target.height() * samples);
      w.clear(clear);
      paintWorld(list, w);
      resample(w, target, samples);
    }
    if (list.quality.smoothEdges) smoothEdges(target);
    // Lines lie over everything, one picture pixel wide at every level.
    Rasteriser raster(target);
    const glm::mat4& vp = *list.viewProjection;
    for (const LineDraw& l : list.lines) raster.line(vp * Vec4(l.from, 1), vp * Vec4(l.to, 1), toRgba(l.colour));
  }
  const Vec2 scale(static_cast<float>(target.width()) / list.canvasSize.x, static_cast<float>(target.height()) / list.canvasSize.y);
  for (const auto& item : list.overlay) {
    if (auto* r = std::get_if<RectDraw>(&item)) fillRect(target, scale, *r);
    else if (auto* ring = std::get_if<RingDraw>(&item)) fillRing(target, scale, *ring);
    else if (text) drawText(target, scale, std::get<TextDraw>(item), *text);
  }
}

}  // namespace engine
