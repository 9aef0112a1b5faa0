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

void drawText(PixelBuffer& t, Vec2 scale, const TextDraw& d, TextRenderer& text) {
  const float boxHeight = d.size.y * scale.y;
  const float size = d.fontSize > 0 ? d.fontSize * scale.y : std::min(boxHeight * 0.6f, 28.0f * scale.y);
  if (!(size >= 1)) return;
  const TextMask mask = text.render(d.text, static_cast<int32_t>(std::lround(std::min(size, 512.0f))));
  if (mask.width == 0) return;
  const PixelBox box = toPixels(t, scale, d.min, d.size);
  const int32_t left = d.align == TextDraw::Align::Centre ? box.x0 + (box.x1 - box.x0 - mask.width) / 2
                                                          : box.x0 + static_cast<int32_t>(4 * scale.x);
  const int32_t top = box.y0 + (box.y1 - box.y0 - mask.height) / 2;
  const Rgba c = toRgba(d.colour);
  for (int32_t y = 0; y < mask.height; ++y)
    for (int32_t x = 0; x < mask.width; ++x) {
      const int32_t tx = left + x, ty = top + y;
      const uint8_t cover = mask.coverage[static_cast<size_t>(y * mask.width + x)];
      if (cover && tx >= 0 && ty >= 0 && tx < t.width() && ty < t.height()) t.blend(tx, ty, c, static_cast<float>(cover) / 255.0f);
    }
}

}  // namespace

void paint(const DrawList& list, PixelBuffer& target, TextRenderer* text) {
  target.clear(toRgba(list.clearColour));
  if (list.viewProjection) {
    const glm::mat4& vp = *list.viewProjection;
    Rasteriser raster(target);
    const Vec3 towardLight = -glm::normalize(list.lightDirection);
    for (const MeshDraw& m : list.meshes) {
      const glm::mat4 mvp = vp * m.model;
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
      const auto& vs = m.mesh->vertices;
      for (size_t i = 0; i + 2 < vs.size(); i += 3) {
        Vec4 colour = m.colour;
        if (m.lit) {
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
    for (const LineDraw& l : list.lines) raster.line(vp * Vec4(l.from, 1), vp * Vec4(l.to, 1), toRgba(l.colour));
  }
  const Vec2 scale(static_cast<float>(target.width()) / list.canvasSize.x, static_cast<float>(target.height()) / list.canvasSize.y);
  for (const auto& item : list.overlay) {
    if (auto* r = std::get_if<RectDraw>(&item)) fillRect(target, scale, *r);
    else if (text) drawText(target, scale, std::get<TextDraw>(item), *text);
  }
}

}  // namespace engine
