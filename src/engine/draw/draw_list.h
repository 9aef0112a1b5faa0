#pragma once
// What one picture shows, gathered from the world before any pixel is
// touched: the world's meshes and particles through the main camera, debug
// lines, then the
// user interface and the ads on top in the order they are listed.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/draw/meshes.h"
#include "engine/draw/pixel_buffer.h"
#include "engine/draw/quality.h"

namespace engine {

// An image in memory, rows from the top.
struct Texture {
  int32_t width = 0, height = 0;
  std::vector<Rgba> pixels;
  Rgba at(float u, float v) const;  // (0, 0) at the lower-left; clamped
};

struct MeshDraw {
  const Mesh* mesh = nullptr;
  glm::mat4 model{1.0f};
  host::Vec4 colour{1, 1, 1, 1};
  std::shared_ptr<const Texture> texture;  // multiplied with the colour when set
  bool lit = true;                         // shaded by the light, else flat
};

// A particle: a disc in world space that always faces the camera, hidden
// behind nearer meshes and laid over what is behind it by its alpha.
struct BillboardDraw {
  host::Vec3 centre;
  float size = 0.2f;  // world units across
  host::Vec4 colour{1, 1, 1, 1};
};

// A line in world space, drawn over the meshes.
struct LineDraw {
  host::Vec3 from, to;
  host::Vec4 colour{0, 1, 0, 1};
};

// Screen pixels, (0, 0) at the lower-left corner of the canvas.
struct RectDraw {
  host::Vec2 min{0, 0}, size{0, 0};
  host::Vec4 colour{1, 1, 1, 1};
};

// A ring centred in its box: the part `fraction` of it, clockwise from the
// top, in `colour`; the rest in `track`.
struct RingDraw {
  host::Vec2 min{0, 0}, size{0, 0};
  float fraction = 1;
  host::Vec4 colour{1, 1, 1, 1}, track{0.2f, 0.2f, 0.25f, 1};
};

// Text too wide or tall for its box is drawn smaller, down to a least size,
// then cut at the box's edges.
struct TextDraw {
  enum class Align { Left, Centre };
  std::string text;
  host::Vec2 min{0, 0}, size{0, 0};  // the box the text sits in, vertically centred
  host::Vec4 colour{0, 0, 0, 1};
  float fontSize = 0;  // pixels; 0 fits the box's height
  Align align = Align::Left;
};

using OverlayDraw = std::variant<RectDraw, RingDraw, TextDraw>;

struct DrawList {
  host::Vec4 clearColour{0.1875f, 0.3125f, 0.46875f, 1};
  // The main camera's view and projection; without it no mesh is drawn.
  std::optional<glm::mat4> viewProjection;
  host::Vec3 lightDirection = glm::normalize(host::Vec3(-0.4f, -1.0f, 0.6f));  // where the light shines to
  DrawQuality quality;
  std::vector<MeshDraw> meshes;
  std::vector<BillboardDraw> billboards;  // after the meshes
  std::vector<LineDraw> lines;
  host::Vec2 canvasSize{1280, 720};  // the canvas the overlay is laid out in
  std::vector<OverlayDraw> overlay;
};

}  // namespace engine
