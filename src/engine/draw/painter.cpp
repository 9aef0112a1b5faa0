#include "engine/draw/painter.h"

#include <array>
#include <cmath>

#include "engine/draw/band_pool.h"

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

// The part of a triangle in front of the near plane (z >= -w): at most four corners.
struct Polygon {
  std::array<ClipVertex, 4> corners;
  size_t size = 0;
};

Polygon clipNear(const std::array<ClipVertex, 3>& in) {
  Polygon out;
  for (size_t i = 0; i < 3; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % 3];
    const float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
    if (da >= 0) out.corners[out.size++] = a;
    if ((da >= 0) != (db >= 0)) {
      const float t = da / (da - db);
      out.corners[out.size++] = {a.clip + (b.clip - a.clip) * t, a.uv + (b.uv - a.uv) * t};
    }
  }
  return out;
}

// Rows from the top, half-open: the part of a picture one thread draws.
// Every pixel is worked out from the whole list on its own, so a picture
// drawn band by band has the same bytes however it is cut.
struct Rows {
  int32_t y0, y1;
};

class Rasteriser {
 public:
  Rasteriser(PixelBuffer& target, Rows rows) : t_(target), rows_(rows) {}

  // `cullBack`: skip the triangle when its back is turned to the camera.
  void triangle(const std::array<ClipVertex, 3>& v, Vec4 colour, const Texture* texture, bool cullBack) {
    const auto poly = clipNear(v);
    for (size_t i = 1; i + 1 < poly.size; ++i) screenTriangle({poly.corners[0], poly.corners[i], poly.corners[i + 1]}, colour, texture, cullBack);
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
    for (int32_t y = std::max(y0, rows_.y0); y < std::min(y1, rows_.y1); ++y)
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
    if (x >= 0 && y >= 0 && x < static_cast<float>(t_.width()) && y < static_cast<float>(t_.height())) {
      const auto row = static_cast<int32_t>(y);
      if (row >= rows_.y0 && row < rows_.y1) t_.at(static_cast<int32_t>(x), row) = c;
    }
  }

  struct Edge {
    float a, b, c;  // value at (px, py) = a * px + b * py + c, already divided by the area
  };

  // The columns of row `py` (a pixel centre) that can be inside all three
  // edges: a little wider than where the edges cross the row, by more than
  // the rounding of the per-pixel test, which still decides each pixel.
  static std::pair<int32_t, int32_t> rowSpan(const std::array<Edge, 3>& e, float py, int32_t x0, int32_t x1) {
    double lo = x0, hi = x1;
    for (const Edge& edge : e) {
      if (edge.a == 0) continue;
      const double rest = static_cast<double>(edge.b) * py + edge.c, a = edge.a;
      const double cross = -rest / a - 0.5;  // the column whose centre the edge crosses
      const double slack = 2 + 1e-6 * (std::abs(a) * (x1 + 1) + std::abs(static_cast<double>(edge.b) * py) + std::abs(edge.c)) / std::abs(a);
      if (!std::isfinite(cross) || !(slack < 1e6)) continue;
      if (a > 0) lo = std::max(lo, std::floor(cross - slack));
      else hi = std::min(hi, std::ceil(cross + slack));
    }
    if (lo > hi) return {x0, x0 - 1};
    return {static_cast<int32_t>(lo), static_cast<int32_t>(hi)};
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
    const int32_t y0 = std::max(rows_.y0, within(std::floor(std::min({p[0].y, p[1].y, p[2].y})), t_.height()));
    const int32_t y1 = std::min(rows_.y1 - 1, within(std::ceil(std::max({p[0].y, p[1].y, p[2].y})), t_.height()));
    if (y0 > y1) return;
    const Rgba flat = toRgba(colour);
    // Edge functions are linear in x: step them along each row.
    const float invArea = 1.0f / area;
    const auto edgeOf = [&](const Vec3& from, const Vec3& to) {
      return Edge{-(to.y - from.y) * invArea, (to.x - from.x) * invArea, ((to.y - from.y) * from.x - (to.x - from.x) * from.y) * invArea};
    };
    const std::array<Edge, 3> e{edgeOf(p[1], p[2]), edgeOf(p[2], p[0]), edgeOf(p[0], p[1])};
    // The coefficients and rows as locals: the byte stores into the
    // picture could otherwise change them, as far as the compiler knows.
    const float a0 = e[0].a, b0 = e[0].b, c0 = e[0].c, a1 = e[1].a, b1 = e[1].b, c1 = e[1].c, a2 = e[2].a, b2 = e[2].b, c2 = e[2].c;
    const float z0 = p[0].z, z1 = p[1].z, z2 = p[2].z;
    for (int32_t y = y0; y <= y1; ++y) {
      const auto [from, to] = rowSpan(e, static_cast<float>(y) + 0.5f, x0, x1);
      Rgba* const pixels = &t_.at(0, y);
      float* const depths = &t_.depthAt(0, y);
      const float py = static_cast<float>(y) + 0.5f;
      for (int32_t x = from; x <= to; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float w0 = a0 * px + b0 * py + c0, w1 = a1 * px + b1 * py + c1, w2 = a2 * px + b2 * py + c2;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * z0 + w1 * z1 + w2 * z2;
        if (z > 1) continue;  // beyond the far plane
        float& depth = depths[x];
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
        if (c.a == 255) pixels[x] = c;
        else PixelBuffer::blendInto(pixels[x], c);
      }
    }
  }

  PixelBuffer& t_;
  Rows rows_;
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

void fillRect(PixelBuffer& t, Vec2 scale, const RectDraw& r, Rows rows) {
  const PixelBox b = toPixels(t, scale, r.min, r.size);
  const Rgba c = toRgba(r.colour);
  for (int32_t y = std::max(b.y0, rows.y0); y < std::min(b.y1, rows.y1); ++y)
    for (int32_t x = b.x0; x < b.x1; ++x) c.a == 255 ? void(t.at(x, y) = c) : t.blend(x, y, c);
}

// A ring filling its box's shorter side, with edges smoothed over a pixel.
void fillRing(PixelBuffer& t, Vec2 scale, const RingDraw& r, Rows rows) {
  const PixelBox b = toPixels(t, scale, r.min, r.size);
  const float outer = std::min(r.size.x * scale.x, r.size.y * scale.y) / 2, inner = outer * 0.72f;
  if (!(outer > 0)) return;
  const float cx = (static_cast<float>(b.x0) + static_cast<float>(b.x1)) / 2, cy = (static_cast<float>(b.y0) + static_cast<float>(b.y1)) / 2;
  const float fraction = std::clamp(std::isfinite(r.fraction) ? r.fraction : 0.0f, 0.0f, 1.0f);
  const Rgba filled = toRgba(r.colour), track = toRgba(r.track);
  constexpr float kTurn = 2 * 3.14159265f;
  for (int32_t y = std::max(b.y0, rows.y0); y < std::min(b.y1, rows.y1); ++y)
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

// A line of text laid out in the picture: its mask's top-left corner and the box that cuts it.
struct PlacedText {
  TextMask mask;
  int32_t left = 0, top = 0;
  PixelBox box{};
  Rgba colour;
};

// Fits the text to its box; the text renderer is only asked here, on one thread.
PlacedText placeText(const PixelBuffer& t, Vec2 scale, const TextDraw& d, TextRenderer& text) {
  const float boxHeight = d.size.y * scale.y;
  float size = d.fontSize > 0 ? d.fontSize * scale.y : std::min(boxHeight * 0.6f, 28.0f * scale.y);
  if (!(size >= 1)) return {};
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
  if (mask.width == 0) return {};
  // What still does not fit starts at the left and is cut at the box.
  const int32_t left = d.align == TextDraw::Align::Centre && mask.width <= roomX ? box.x0 + (roomX - mask.width) / 2 : box.x0 + pad;
  const int32_t top = box.y0 + (roomY - mask.height) / 2;
  return {std::move(mask), left, top, box, toRgba(d.colour)};
}

void drawText(PixelBuffer& t, const PlacedText& p, Rows rows) {
  const TextMask& mask = p.mask;
  const int32_t yEnd = std::min({mask.height, p.box.y1 - p.top, rows.y1 - p.top});
  for (int32_t y = std::max({0, p.box.y0 - p.top, rows.y0 - p.top}); y < yEnd; ++y)
    for (int32_t x = std::max(0, p.box.x0 - p.left); x < mask.width; ++x) {
      const int32_t tx = p.left + x, ty = p.top + y;
      if (tx >= p.box.x1) break;
      const uint8_t cover = mask.coverage[static_cast<size_t>(y * mask.width + x)];
      if (cover) t.blend(tx, ty, p.colour, static_cast<float>(cover) / 255.0f);
    }
}

// The meshes and particles through the camera, on a cleared picture.
void paintWorld(const DrawList& list, PixelBuffer& target, Rows rows) {
  const glm::mat4& vp = *list.viewProjection;
  Rasteriser raster(target, rows);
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
void resample(const PixelBuffer& world, PixelBuffer& target, int32_t samples, Rows rows) {
  for (int32_t y = rows.y0; y < rows.y1; ++y)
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
// pixel takes in half of its four neighbours' average; flat areas stay as
// they are. Each pixel is worked out from the picture as it was before: the
// rows just outside the band come as copies made before any band changed.
void smoothEdges(PixelBuffer& p, Rows rows, const Rgba* before, const Rgba* after) {
  const int32_t w = p.width(), h = p.height();
  const int32_t lo = std::max(rows.y0, 1), hi = std::min(rows.y1, h - 1);
  if (lo >= hi) return;
  const auto level = [](Rgba c) { return 2 * c.r + 5 * c.g + c.b; };  // brightness, 0 to 2040
  constexpr int kSharp = 96;
  // The row above and this row as they were, with their brightness; rows below are not changed yet.
  std::vector<Rgba> above(static_cast<size_t>(w)), row(static_cast<size_t>(w));
  std::vector<int> aboveLevel(static_cast<size_t>(w)), rowLevel(static_cast<size_t>(w)), belowLevel(static_cast<size_t>(w));
  const auto original = [&](int32_t y) { return y == rows.y0 - 1 ? before : y == rows.y1 ? after : &p.at(0, y); };
  const auto take = [&](const Rgba* from, std::vector<Rgba>& pixels, std::vector<int>& levels) {
    for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
      pixels[x] = from[x];
      levels[x] = level(from[x]);
    }
  };
  take(original(lo - 1), above, aboveLevel);
  take(&p.at(0, lo), row, rowLevel);
  for (int32_t y = lo; y < hi; ++y) {
    const Rgba* below = original(y + 1);
    for (size_t x = 0; x < static_cast<size_t>(w); ++x) belowLevel[x] = level(below[x]);
    for (int32_t x = 1; x + 1 < w; ++x) {
      const auto i = static_cast<size_t>(x);
      const int l = rowLevel[i];
      if (std::abs(rowLevel[i - 1] - l) <= kSharp && std::abs(rowLevel[i + 1] - l) <= kSharp && std::abs(aboveLevel[i] - l) <= kSharp &&
          std::abs(belowLevel[i] - l) <= kSharp)
        continue;
      const Rgba c = row[i], around[] = {row[i - 1], row[i + 1], above[i], below[i]};
      const auto mix = [&](uint8_t Rgba::*channel) {
        int sum = 4 * (c.*channel);
        for (const Rgba& n : around) sum += n.*channel;
        return static_cast<uint8_t>((sum + 4) / 8);
      };
      p.at(x, y) = {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), 255};
    }
    if (y + 1 == hi) break;
    std::swap(above, row);
    std::swap(aboveLevel, rowLevel);
    take(below, row, rowLevel);
  }
}

// One band for one thread, else four a thread: enough to keep every thread
// busy when some bands hold more of the world than others.
std::vector<Rows> bandsOf(int32_t height, int32_t threads) {
  const int32_t count = threads == 1 ? 1 : std::min(height, 4 * threads), rows = (height + count - 1) / count;
  std::vector<Rows> bands;
  for (int32_t y = 0; y < height; y += rows) bands.push_back({y, std::min(height, y + rows)});
  return bands;
}

}  // namespace

void paint(const DrawList& list, PixelBuffer& target, TextRenderer* text, PixelBuffer* world, int32_t threads) {
  if (threads <= 0) threads = everyCore();
  const Rgba clear = toRgba(list.clearColour);
  const int32_t samples = std::clamp(list.quality.samples, 0, 3);
  const bool apart = list.viewProjection && samples != 1;  // the world drawn at another size first
  const bool smooth = list.viewProjection && list.quality.smoothEdges;
  const std::vector<Rows> bands = bandsOf(target.height(), threads);
  const auto count = static_cast<int32_t>(bands.size());
  const Vec2 scale(static_cast<float>(target.width()) / list.canvasSize.x, static_cast<float>(target.height()) / list.canvasSize.y);
  std::vector<PlacedText> texts;
  if (text)
    for (const auto& item : list.overlay)
      if (auto* d = std::get_if<TextDraw>(&item)) texts.push_back(placeText(target, scale, *d, *text));

  PixelBuffer own(1, 1);
  PixelBuffer& w = world ? *world : own;
  if (apart) {
    w.resize(samples == 0 ? (target.width() + 1) / 2 : target.width() * samples,
             samples == 0 ? (target.height() + 1) / 2 : target.height() * samples);
    const std::vector<Rows> worldBands = bandsOf(w.height(), threads);
    runBands(static_cast<int32_t>(worldBands.size()), threads, [&](int32_t i) {
      w.clear(clear, worldBands[i].y0, worldBands[i].y1);
      paintWorld(list, w, worldBands[i]);
    });
  }
  // The world, then (unless edges are smoothed first) the rest.
  const auto finish = [&](Rows rows) {
    if (list.viewProjection) {
      // Lines lie over everything, one picture pixel wide at every level.
      Rasteriser raster(target, rows);
      const glm::mat4& vp = *list.viewProjection;
      for (const LineDraw& l : list.lines) raster.line(vp * Vec4(l.from, 1), vp * Vec4(l.to, 1), toRgba(l.colour));
    }
    size_t nextText = 0;
    for (const auto& item : list.overlay) {
      if (auto* r = std::get_if<RectDraw>(&item)) fillRect(target, scale, *r, rows);
      else if (auto* ring = std::get_if<RingDraw>(&item)) fillRing(target, scale, *ring, rows);
      else if (text) drawText(target, texts[nextText++], rows);
    }
  };
  runBands(count, threads, [&](int32_t i) {
    target.clear(clear, bands[i].y0, bands[i].y1);
    if (apart) resample(w, target, samples, bands[i]);
    else if (list.viewProjection) paintWorld(list, target, bands[i]);
    if (!smooth) finish(bands[i]);
  });
  if (!smooth) return;
  // Each band's first and last rows as they were before any band smooths.
  const auto width = static_cast<size_t>(target.width());
  std::vector<Rgba> edges(bands.size() * 2 * width);
  runBands(count, threads, [&](int32_t i) {
    const Rgba* first = &target.at(0, bands[i].y0);
    const Rgba* last = &target.at(0, bands[i].y1 - 1);
    std::copy(first, first + width, edges.begin() + static_cast<ptrdiff_t>(2 * i * width));
    std::copy(last, last + width, edges.begin() + static_cast<ptrdiff_t>((2 * i + 1) * width));
  });
  runBands(count, threads, [&](int32_t i) {
    const auto at = [&](size_t k) { return edges.data() + k * width; };
    const auto band = static_cast<size_t>(i);
    smoothEdges(target, bands[band], i > 0 ? at(2 * band - 1) : nullptr, band + 1 < bands.size() ? at(2 * band + 2) : nullptr);
    finish(bands[band]);
  });
}

}  // namespace engine
