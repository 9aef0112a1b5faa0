#include "engine/draw/painter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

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

// Pixels from the top-left, depth from -1 (near) to 1 (far).
Vec3 toScreen(Vec4 c, int32_t width, int32_t height) {
  const float w = c.w == 0 ? 1e-6f : c.w;
  return {(c.x / w * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - c.y / w * 0.5f) * static_cast<float>(height), c.z / w};
}

struct Edge {
  float a, b, c;  // value at (px, py) = a * px + b * py + c, already divided by the area
};

// Where an edge crosses a row, in columns: cross = m * py + k, give or take
// slack + slackPerRow * py, more than the rounding of the per-pixel test.
struct Crossing {
  bool used;    // not along the rows
  bool rising;  // inside to the right of the crossing
  double m, k, slack, slackPerRow;
};

// A triangle on the picture, set up once for all the bands: its edges, the
// depth and texture coordinates at its corners, and the box it can touch.
struct ScreenTriangle {
  std::array<Edge, 3> e;
  std::array<Crossing, 3> crossings;
  std::array<float, 3> z, invW;
  std::array<Vec2, 3> uv;
  int32_t x0, x1, y0, y1;  // inclusive
  Vec4 colour;
  Rgba flat;
  const Texture* texture;
};

// A particle's disc on the picture: its centre, radii in pixels and box (half-open).
struct ScreenDisc {
  bool shown = false;  // in front of the camera and of a size to draw
  Vec3 p;
  Vec2 radius;
  int32_t x0, x1, y0, y1;
  Rgba colour;
};

// The world through the camera as triangles and discs on a picture of one
// size, in the list's order, set up before any band draws. The setting up is
// cut into pieces that threads share: one a mesh, then the particles in runs.
class WorldOnScreen {
 public:
  // Ready for the list's pieces, on a picture of this size; the memory is kept from picture to picture.
  void reset(const DrawList& list, int32_t width, int32_t height) {
    list_ = &list;
    width_ = width;
    height_ = height;
    first_.clear();
    size_t slots = 0;
    for (const MeshDraw& m : list.meshes) {
      first_.push_back(slots);
      slots += m.mesh->vertices.size() / 3 * 2;  // the near plane may cut a triangle into two
    }
    if (triangles_.size() < slots) triangles_.resize(slots);
    count_.assign(list.meshes.size(), 0);
    discs_.assign(list.billboards.size(), {});
  }

  int32_t pieces() const {
    return static_cast<int32_t>(list_->meshes.size() + (list_->billboards.size() + kDiscsAPiece - 1) / kDiscsAPiece);
  }

  // Each piece once, on any thread.
  void setUp(int32_t piece) {
    const auto i = static_cast<size_t>(piece);
    if (i < list_->meshes.size()) mesh(i);
    else
      for (size_t b = (i - list_->meshes.size()) * kDiscsAPiece; b < std::min(discs_.size(), (i - list_->meshes.size() + 1) * kDiscsAPiece); ++b)
        disc(b);
  }

  template <typename F>
  void forEachTriangle(F f) const {
    for (size_t m = 0; m < first_.size(); ++m)
      for (size_t k = 0; k < count_[m]; ++k) f(triangles_[first_[m] + k]);
  }
  const std::vector<ScreenDisc>& discs() const { return discs_; }

 private:
  static constexpr size_t kDiscsAPiece = 256;

  void mesh(size_t index) {
    const MeshDraw& m = list_->meshes[index];
    const glm::mat4& vp = *list_->viewProjection;
    const Vec3 towardLight = -glm::normalize(list_->lightDirection);
    const glm::mat4 mvp = vp * m.model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
    const auto& vs = m.mesh->vertices;
    ScreenTriangle* const out = triangles_.data() + first_[index];
    size_t& count = count_[index];
    for (size_t i = 0; i + 2 < vs.size(); i += 3) {
      Vec4 colour = m.colour;
      if (m.lit && list_->quality.shading) {
        const Vec3 n = normalMatrix * (vs[i].normal + vs[i + 1].normal + vs[i + 2].normal);
        const float len = glm::length(n);
        const float diffuse = len > 0 ? std::max(0.0f, glm::dot(n / len, towardLight)) : 0.0f;
        colour = Vec4(Vec3(colour) * (0.45f + 0.55f * diffuse), colour.a);
      }
      const std::array<ClipVertex, 3> v{{{mvp * Vec4(vs[i].position, 1), vs[i].uv},
                                         {mvp * Vec4(vs[i + 1].position, 1), vs[i + 1].uv},
                                         {mvp * Vec4(vs[i + 2].position, 1), vs[i + 2].uv}}};
      const auto poly = clipNear(v);
      for (size_t c = 1; c + 1 < poly.size; ++c)
        if (screenTriangle({poly.corners[0], poly.corners[c], poly.corners[c + 1]}, colour, m.texture.get(), m.mesh->closed, out[count])) ++count;
    }
  }

  // A disc `radius` pixels across the x and y axes around the clip-space
  // centre, depth-tested against the meshes but leaving the depth alone.
  void disc(size_t index) {
    const BillboardDraw& b = list_->billboards[index];
    const glm::mat4& vp = *list_->viewProjection;
    // A world length across the screen: the projection's x and y rows scale
    // it, the clip w divides it.
    const float perX = glm::length(Vec3(vp[0][0], vp[1][0], vp[2][0])) * static_cast<float>(width_) / 2;
    const float perY = glm::length(Vec3(vp[0][1], vp[1][1], vp[2][1])) * static_cast<float>(height_) / 2;
    const Vec4 centre = vp * Vec4(b.centre, 1);
    const Vec2 radius = Vec2(perX, perY) * (b.size / 2 / centre.w);
    if (!(centre.z + centre.w >= 0) || !(centre.w > 0)) return;  // behind the camera
    const Vec3 p = toScreen(centre, width_, height_);
    if (!(p.z <= 1) || !(radius.x >= 0.25f && radius.y >= 0.25f) || !(radius.x < 4096 && radius.y < 4096)) return;
    const auto span = [](float lo, float hi, int32_t size) {
      return std::pair{static_cast<int32_t>(std::clamp(std::floor(lo), 0.0f, static_cast<float>(size))),
                       static_cast<int32_t>(std::clamp(std::ceil(hi), 0.0f, static_cast<float>(size)))};
    };
    const auto [x0, x1] = span(p.x - radius.x, p.x + radius.x, width_);
    const auto [y0, y1] = span(p.y - radius.y, p.y + radius.y, height_);
    discs_[index] = {true, p, radius, x0, x1, y0, y1, toRgba(b.colour)};
  }

  // `cullBack`: skip the triangle when its back is turned to the camera. False when there is nothing to draw.
  bool screenTriangle(const std::array<ClipVertex, 3>& v, Vec4 colour, const Texture* texture, bool cullBack, ScreenTriangle& t) const {
    std::array<Vec3, 3> p;
    for (size_t i = 0; i < 3; ++i) {
      p[i] = toScreen(v[i].clip, width_, height_);
      t.invW[i] = 1.0f / (v[i].clip.w == 0 ? 1e-6f : v[i].clip.w);
      t.z[i] = p[i].z;
      t.uv[i] = v[i].uv;
    }
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (!(std::abs(area) >= 1e-8f)) return false;  // no area, or not a number (a shape scaled to nothing)
    // A face turned to the camera has a positive area here (y runs down the screen).
    if (cullBack && area < 0) return false;
    // The box around the triangle, cut to the picture before it becomes whole numbers.
    const auto within = [](float v, int32_t size) { return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(size - 1))); };
    t.x0 = within(std::floor(std::min({p[0].x, p[1].x, p[2].x})), width_);
    t.x1 = within(std::ceil(std::max({p[0].x, p[1].x, p[2].x})), width_);
    t.y0 = within(std::floor(std::min({p[0].y, p[1].y, p[2].y})), height_);
    t.y1 = within(std::ceil(std::max({p[0].y, p[1].y, p[2].y})), height_);
    // Edge functions are linear in x: step them along each row.
    const float invArea = 1.0f / area;
    const auto edgeOf = [&](const Vec3& from, const Vec3& to) {
      return Edge{-(to.y - from.y) * invArea, (to.x - from.x) * invArea, ((to.y - from.y) * from.x - (to.x - from.x) * from.y) * invArea};
    };
    t.e = {edgeOf(p[1], p[2]), edgeOf(p[2], p[0]), edgeOf(p[0], p[1])};
    for (size_t i = 0; i < 3; ++i) {
      const double a = t.e[i].a, b = t.e[i].b, c = t.e[i].c;
      t.crossings[i] = {a != 0, a > 0, -b / a, -c / a - 0.5, 2 + 1e-6 * ((t.x1 + 1) + std::abs(c / a)), 1e-6 * std::abs(b / a)};
    }
    t.colour = colour;
    t.flat = toRgba(colour);
    t.texture = texture;
    return true;
  }

  const DrawList* list_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  std::vector<ScreenTriangle> triangles_;  // may hold more than the list fills
  std::vector<size_t> first_, count_;  // each mesh's slots in triangles_, and how many it filled
  std::vector<ScreenDisc> discs_;
};

// N pixels of a row worked on at once: each lane does the same arithmetic as
// a pixel on its own would, so the bytes do not depend on N.
template <int32_t N>
struct Vectors {
  typedef float Floats __attribute__((vector_size(4 * N)));
  typedef int32_t Lanes __attribute__((vector_size(4 * N)));
  typedef uint8_t Bytes __attribute__((vector_size(N)));
};

// By reference: vectors wider than the baseline's registers change the calling convention.
template <typename V>
void loadLanes(V& v, const void* from) {
  std::memcpy(&v, from, sizeof v);
}
template <typename V>
void storeLanes(void* to, const V& v) {
  std::memcpy(to, &v, sizeof v);
}
// `count` copies of the four bytes at `value` from `to` on, N at a time.
template <int32_t N, typename T>
[[gnu::always_inline]] inline void fillLanes(T* to, int32_t count, T value) {
  static_assert(sizeof(T) == 4);
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const typename Vectors<N>::Lanes v = typename Vectors<N>::Lanes{} + bits;
  int32_t i = 0;
  for (; i + N <= count; i += N) storeLanes(to + i, v);
  for (; i < count; ++i) to[i] = value;
}

// `colour` (its red, green and blue) laid over the pixels `under` by `alpha`
// a lane, each channel as PixelBuffer::blendInto does.
template <int32_t N>
[[gnu::always_inline]] inline void blendLanes(const typename Vectors<N>::Lanes& under, Rgba colour, const typename Vectors<N>::Floats& alpha,
                                              typename Vectors<N>::Lanes& blended) {
  using Floats = typename Vectors<N>::Floats;
  using Lanes = typename Vectors<N>::Lanes;
  Lanes out = Lanes{} + static_cast<int32_t>(0xff000000u);
  const uint8_t channels[] = {colour.r, colour.g, colour.b};
  for (int32_t c = 0; c < 3; ++c) {
    const Floats u = __builtin_convertvector((under >> (8 * c)) & 0xff, Floats);
    out |= __builtin_convertvector(u + (static_cast<float>(channels[c]) - u) * alpha + 0.5f, Lanes) << (8 * c);
  }
  blended = out;  // `under` may be the same vector
}

// `colour` laid over `count` pixels by its alpha, N at a time.
template <int32_t N>
void blendPixels(Rgba* to, int32_t count, Rgba colour) {
  using Floats = typename Vectors<N>::Floats;
  using Lanes = typename Vectors<N>::Lanes;
  const Floats alpha = Floats{} + 1.0f * static_cast<float>(colour.a) / 255.0f;
  int32_t i = 0;
  for (; i + N <= count; i += N) {
    Lanes pixels;
    loadLanes(pixels, to + i);
    blendLanes<N>(pixels, colour, alpha, pixels);
    storeLanes(to + i, pixels);
  }
  for (; i < count; ++i) PixelBuffer::blendInto(to[i], colour);
}

template <int32_t N>
bool anyLane(const typename Vectors<N>::Lanes& m) {
  int32_t any = 0;
  for (int32_t i = 0; i < N; ++i) any |= m[i];
  return any != 0;
}

// The columns of row `py` (a pixel centre) that can be inside all three
// edges: a little wider than where the edges cross the row, by more than
// the rounding of the per-pixel test, which still decides each pixel.
[[gnu::always_inline]] inline std::pair<int32_t, int32_t> rowSpan(const ScreenTriangle& t, float py) {
  double lo = t.x0, hi = t.x1;
  for (const Crossing& e : t.crossings) {
    if (!e.used) continue;
    const double cross = e.m * py + e.k, slack = e.slack + e.slackPerRow * py;
    if (!std::isfinite(cross) || !(slack < 1e6)) continue;
    if (e.rising) lo = std::max(lo, std::floor(cross - slack));
    else hi = std::min(hi, std::ceil(cross + slack));
  }
  if (lo > hi) return {t.x0, t.x0 - 1};
  return {static_cast<int32_t>(lo), static_cast<int32_t>(hi)};
}

// One pixel inside a textured triangle, in front of what is there.
void shade(const ScreenTriangle& t, float w0, float w1, float w2, float z, Rgba& pixel, float& depth) {
  // Perspective-correct texture coordinates.
  const float q = w0 * t.invW[0] + w1 * t.invW[1] + w2 * t.invW[2];
  const Vec2 uv = (t.uv[0] * (w0 * t.invW[0]) + t.uv[1] * (w1 * t.invW[1]) + t.uv[2] * (w2 * t.invW[2])) / q;
  const Rgba s = t.texture->at(uv.x, uv.y);
  if (s.a < 128) return;  // cut-out: see-through pixels leave what is behind
  const Rgba c = toRgba(t.colour * Vec4(s.r, s.g, s.b, 255) / 255.0f);
  depth = z;
  if (c.a == 255) pixel = c;
  else PixelBuffer::blendInto(pixel, c);
}

// The triangle's pixels in row y, against the row's depths, N at a time.
template <int32_t N>
[[gnu::always_inline]] inline void triangleRow(const ScreenTriangle& t, int32_t y, Rgba* pixels, float* depths) {
  const auto [from, to] = rowSpan(t, static_cast<float>(y) + 0.5f);
  if (from > to) return;
  // The coefficients as locals: the stores into the picture could
  // otherwise change them, as far as the compiler knows.
  const Edge e0 = t.e[0], e1 = t.e[1], e2 = t.e[2];
  const float z0 = t.z[0], z1 = t.z[1], z2 = t.z[2];
  const float py = static_cast<float>(y) + 0.5f;
  const float r0 = e0.b * py, r1 = e1.b * py, r2 = e2.b * py;
  const bool seeThrough = t.flat.a != 255;
  uint32_t flatBits;
  std::memcpy(&flatBits, &t.flat, sizeof flatBits);
  using Floats = typename Vectors<N>::Floats;
  using Lanes = typename Vectors<N>::Lanes;
  const Lanes flat = Lanes{} + static_cast<int32_t>(flatBits);
  Lanes lane;
  for (int32_t i = 0; i < N; ++i) lane[i] = i;
  const Floats alpha = Floats{} + 1.0f * static_cast<float>(t.flat.a) / 255.0f;
  // Pixels x to x + n - 1 at `p` and `d`: the same arithmetic, lane by lane, as one pixel at a time.
  const auto lanes = [&](int32_t x, int32_t n, Rgba* p, float* d) {
    const Floats px = __builtin_convertvector(lane + x, Floats) + 0.5f;
    const Floats w0 = e0.a * px + r0 + e0.c, w1 = e1.a * px + r1 + e1.c, w2 = e2.a * px + r2 + e2.c;
    const Floats z = w0 * z0 + w1 * z1 + w2 * z2;
    Floats depth;
    loadLanes(depth, d);
    // Outside an edge, beyond the far plane, or behind what is there.
    const Lanes out = (w0 < 0) | (w1 < 0) | (w2 < 0) | (lane >= n) | (z > 1) | (z >= depth);
    if (!t.texture) {
      Lanes colours;
      loadLanes(colours, p);
      Lanes over = flat;
      if (seeThrough) blendLanes<N>(colours, t.flat, alpha, over);
      storeLanes(p, (colours & out) | (over & ~out));
      storeLanes(d, reinterpret_cast<Floats>((reinterpret_cast<Lanes>(depth) & out) | (reinterpret_cast<Lanes>(z) & ~out)));
      return;
    }
    if (!anyLane<N>(~out)) return;
    for (int32_t i = 0; i < N; ++i)
      if (!out[i]) shade(t, w0[i], w1[i], w2[i], z[i], p[i], d[i]);
  };
  int32_t x = from;
  for (; x + N <= to + 1; x += N) lanes(x, N, pixels + x, depths + x);
  if (x > to) return;
  // The row's last few pixels, through copies so that nothing past them is touched.
  const int32_t n = to + 1 - x;
  std::array<Rgba, N> p{};
  std::array<float, N> d{};
  for (int32_t i = 0; i < N; ++i)
    if (i < n) p[i] = pixels[x + i], d[i] = depths[x + i];
  lanes(x, n, p.data(), d.data());
  for (int32_t i = 0; i < N; ++i)
    if (i < n) pixels[x + i] = p[i], depths[x + i] = d[i];
}

// The particle's pixels in row y, hidden behind the row's depths but leaving them alone.
void discRow(const ScreenDisc& d, int32_t y, Rgba* pixels, const float* depths) {
  const Vec3 p = d.p;
  for (int32_t x = d.x0; x < d.x1; ++x) {
    const float dx = (static_cast<float>(x) + 0.5f - p.x) / d.radius.x, dy = (static_cast<float>(y) + 0.5f - p.y) / d.radius.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Full inside, fading over the outer third: a soft spark.
    const float cover = std::clamp((1.0f - dist) * 3.0f, 0.0f, 1.0f);
    if (cover > 0 && p.z < depths[x]) PixelBuffer::blendInto(pixels[x], d.colour, cover);
  }
}

// Plots lines one pixel wide over the band, in front of everything.
class LinePlotter {
 public:
  LinePlotter(PixelBuffer& target, Rows rows) : t_(target), rows_(rows) {}

  void line(Vec4 a, Vec4 b, Rgba colour) {
    const float da = a.z + a.w, db = b.z + b.w;
    if (!(da >= 0 || db >= 0)) return;  // behind the near plane (or not a number)
    const Vec4 from = da < 0 ? a + (b - a) * (da / (da - db)) : a;
    const Vec4 to = db < 0 ? b + (a - b) * (db / (db - da)) : b;
    const Vec3 p = toScreen(from, t_.width(), t_.height()), q = toScreen(to, t_.width(), t_.height());
    const float steps = std::ceil(std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)));
    if (!(steps <= 20000)) return;  // nearly on the camera: not worth drawing
    for (float i = 0; i <= steps; ++i) {
      const float s = steps == 0 ? 0 : i / steps;
      plot(p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, colour);
    }
  }

 private:
  void plot(float x, float y, Rgba c) {
    if (x >= 0 && y >= 0 && x < static_cast<float>(t_.width()) && y < static_cast<float>(t_.height())) {
      const auto row = static_cast<int32_t>(y);
      if (row >= rows_.y0 && row < rows_.y1) t_.at(static_cast<int32_t>(x), row) = c;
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
  if (b.x1 <= b.x0) return;
  const Rgba c = toRgba(r.colour);
  for (int32_t y = std::max(b.y0, rows.y0); y < std::min(b.y1, rows.y1); ++y) {
    Rgba* const row = &t.at(0, y) + b.x0;
    if (c.a == 255) fillLanes<4>(row, b.x1 - b.x0, c);
    else blendPixels<4>(row, b.x1 - b.x0, c);
  }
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
  std::shared_ptr<const TextMask> mask;  // null: nothing to draw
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
  std::shared_ptr<const TextMask> mask = text.renderShared(d.text, static_cast<int32_t>(std::lround(size)));
  // Shrinks by the part that does not fit; glyphs do not scale exactly, so try again while it is still too big.
  for (int tries = 0; tries < 4 && mask->width > 0 && (mask->width > roomX || mask->height > roomY) && size > least; ++tries) {
    const float by = std::min(static_cast<float>(roomX) / static_cast<float>(mask->width), static_cast<float>(roomY) / static_cast<float>(mask->height));
    size = std::max(least, std::floor(size * std::min(by, 0.97f)));
    mask = text.renderShared(d.text, static_cast<int32_t>(size));
  }
  if (mask->width == 0) return {};
  // What still does not fit starts at the left and is cut at the box.
  const int32_t left = d.align == TextDraw::Align::Centre && mask->width <= roomX ? box.x0 + (roomX - mask->width) / 2 : box.x0 + pad;
  const int32_t top = box.y0 + (roomY - mask->height) / 2;
  return {std::move(mask), left, top, box, toRgba(d.colour)};
}

void drawText(PixelBuffer& t, const PlacedText& p, Rows rows) {
  if (!p.mask) return;
  constexpr int32_t N = 4;
  using Floats = Vectors<N>::Floats;
  using Lanes = Vectors<N>::Lanes;
  const TextMask& mask = *p.mask;
  const float colourAlpha = static_cast<float>(p.colour.a);
  const int32_t yEnd = std::min({mask.height, p.box.y1 - p.top, rows.y1 - p.top});
  const int32_t xBegin = std::max(0, p.box.x0 - p.left), xEnd = std::min(mask.width, p.box.x1 - p.left);
  if (xBegin >= xEnd) return;
  for (int32_t y = std::max({0, p.box.y0 - p.top, rows.y0 - p.top}); y < yEnd; ++y) {
    const uint8_t* const covers = mask.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
    Rgba* const row = &t.at(0, p.top + y) + p.left;
    int32_t x = xBegin;
    for (; x + N <= xEnd; x += N) {
      Vectors<N>::Bytes bytes;
      loadLanes(bytes, covers + x);
      const Lanes cover = __builtin_convertvector(bytes, Lanes);
      if (!anyLane<N>(cover)) continue;
      // As PixelBuffer::blend with the coverage: lanes without any are left alone.
      const Floats alpha = __builtin_convertvector(cover, Floats) / 255.0f * colourAlpha / 255.0f;
      Lanes pixels, blended;
      loadLanes(pixels, row + x);
      blendLanes<N>(pixels, p.colour, alpha, blended);
      const Lanes none = cover == 0;
      storeLanes(row + x, (pixels & none) | (blended & ~none));
    }
    for (; x < xEnd; ++x)
      if (const uint8_t cover = covers[x]) PixelBuffer::blendInto(row[x], p.colour, static_cast<float>(cover) / 255.0f);
  }
}

// Clears the band and draws the world on it, row by row: each row is cleared
// and drawn while it is in the cache, against a row of depths.
template <int32_t N>
[[gnu::always_inline]] inline void paintWorldRows(const WorldOnScreen& world, PixelBuffer& target, Rows rows, Rgba clear) {
  thread_local std::vector<const ScreenTriangle*> inBand;
  thread_local std::vector<float> depths;
  inBand.clear();
  world.forEachTriangle([&](const ScreenTriangle& t) {
    if (t.y0 < rows.y1 && t.y1 >= rows.y0) inBand.push_back(&t);
  });
  const bool nothing = inBand.empty() && world.discs().empty();
  depths.resize(static_cast<size_t>(target.width()));
  for (int32_t y = rows.y0; y < rows.y1; ++y) {
    Rgba* const pixels = &target.at(0, y);
    fillLanes<N>(pixels, target.width(), clear);
    if (nothing) continue;
    fillLanes<N>(depths.data(), target.width(), std::numeric_limits<float>::infinity());
    for (const ScreenTriangle* t : inBand)
      if (t->y0 <= y && y <= t->y1) triangleRow<N>(*t, y, pixels, depths.data());
    for (const ScreenDisc& d : world.discs())
      if (d.shown && d.y0 <= y && y < d.y1) discRow(d, y, pixels, depths.data());
  }
}

// The same code for wider registers where the processor has them.
void paintWorldBase(const WorldOnScreen& world, PixelBuffer& target, Rows rows, Rgba clear) { paintWorldRows<4>(world, target, rows, clear); }
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void paintWorldWide(const WorldOnScreen& world, PixelBuffer& target, Rows rows, Rgba clear) {
  paintWorldRows<8>(world, target, rows, clear);
}
#endif

void paintWorld(const WorldOnScreen& world, PixelBuffer& target, Rows rows, Rgba clear) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return paintWorldWide(world, target, rows, clear);
#endif
  paintWorldBase(world, target, rows, clear);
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

// At least four bands a thread, enough to keep every thread busy when some
// bands hold more of the world than others, and of about 32 rows at most, so
// that a band stays in the cache from its clearing to its overlay.
std::vector<Rows> bandsOf(int32_t height, int32_t threads) {
  const int32_t count = std::min(height, std::max(4 * threads, (height + 31) / 32)), rows = (height + count - 1) / count;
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
  std::vector<const TextDraw*> textDraws;
  if (text)
    for (const auto& item : list.overlay)
      if (auto* d = std::get_if<TextDraw>(&item)) textDraws.push_back(d);
  std::vector<PlacedText> texts(textDraws.size());

  PixelBuffer own(1, 1);
  PixelBuffer& w = world ? *world : own;
  if (apart)
    w.resize(samples == 0 ? (target.width() + 1) / 2 : target.width() * samples,
             samples == 0 ? (target.height() + 1) / 2 : target.height() * samples);
  PixelBuffer& worldPicture = apart ? w : target;
  thread_local WorldOnScreen kept;  // the caller's: the other threads see it through `shapes`
  WorldOnScreen& shapes = kept;
  shapes.reset(list, worldPicture.width(), worldPicture.height());
  // The text on one thread (its renderer is not shared), while the others set up the world.
  runBands(1 + (list.viewProjection ? shapes.pieces() : 0), threads, [&](int32_t i) {
    if (i > 0) shapes.setUp(i - 1);
    else
      for (size_t k = 0; k < textDraws.size(); ++k) texts[k] = placeText(target, scale, *textDraws[k], *text);
  });
  if (apart) {
    const std::vector<Rows> worldBands = bandsOf(w.height(), threads);
    runBands(static_cast<int32_t>(worldBands.size()), threads, [&](int32_t i) { paintWorld(shapes, w, worldBands[i], clear); });
  }
  // The world, then (unless edges are smoothed first) the rest.
  const auto finish = [&](Rows rows) {
    if (list.viewProjection) {
      // Lines lie over everything, one picture pixel wide at every level.
      LinePlotter plotter(target, rows);
      const glm::mat4& vp = *list.viewProjection;
      for (const LineDraw& l : list.lines) plotter.line(vp * Vec4(l.from, 1), vp * Vec4(l.to, 1), toRgba(l.colour));
    }
    size_t nextText = 0;
    for (const auto& item : list.overlay) {
      if (auto* r = std::get_if<RectDraw>(&item)) fillRect(target, scale, *r, rows);
      else if (auto* ring = std::get_if<RingDraw>(&item)) fillRing(target, scale, *ring, rows);
      else if (text) drawText(target, texts[nextText++], rows);
    }
  };
  runBands(count, threads, [&](int32_t i) {
    // The resampled world covers every pixel; else the band is cleared first.
    if (apart) resample(w, target, samples, bands[i]);
    else paintWorld(shapes, target, bands[i], clear);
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
