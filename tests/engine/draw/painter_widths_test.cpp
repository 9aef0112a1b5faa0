// The painter works on several pixels of a row at once: at every width, the
// whole groups and the pixels left over blend see-through shapes, rectangles
// and text exactly as one pixel on its own does.
#include <gtest/gtest.h>

#include "engine/draw/painter.h"

namespace {

using engine::DrawList;
using engine::PixelBuffer;
using engine::Rgba;

// Coverage that runs through none, some and all, column by column.
class StripedText final : public engine::TextRenderer {
 public:
  engine::TextMask render(const std::string& utf8, int32_t pixelSize) override {
    engine::TextMask m;
    m.width = static_cast<int32_t>(utf8.size()) * pixelSize;
    m.height = pixelSize;
    for (int32_t y = 0; y < m.height; ++y)
      for (int32_t x = 0; x < m.width; ++x) m.coverage.push_back(static_cast<uint8_t>(x % 3 == 0 ? 0 : (x * 37 + y * 11) % 256));
    return m;
  }
};

TEST(PainterWidths, SeeThroughDrawingBlendsEveryPixelAsOnePixelAlone) {
  const host::Vec4 seeThrough{0.2f, 0.9f, 0.4f, 0.55f};
  const Rgba clear{10, 200, 90, 255}, over = engine::toRgba(seeThrough);
  StripedText text;
  for (int32_t width = 1; width <= 19; ++width) {
    SCOPED_TRACE(width);
    DrawList base;
    base.clearColour = {10 / 255.0f, 200 / 255.0f, 90 / 255.0f, 1};
    base.canvasSize = {static_cast<float>(width), 4};

    DrawList rect = base;  // a see-through rectangle over the whole picture
    rect.overlay.push_back(engine::RectDraw{{0, 0}, {static_cast<float>(width), 4}, seeThrough});

    DrawList shape = base;  // a see-through, unlit cube filling the picture, its front's diagonal through no pixel's centre
    shape.viewProjection = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.3f, 1000.0f) * glm::translate(glm::mat4(1), glm::vec3(0, 0, 10));
    engine::MeshDraw cube;
    cube.mesh = &engine::primitiveMesh(host::PrimitiveType::Cube);
    cube.model = glm::scale(glm::translate(glm::mat4(1), glm::vec3(2.9123f, 2.8317f, 0)), glm::vec3(8));
    cube.colour = seeThrough;
    cube.lit = false;
    shape.meshes = {cube};

    DrawList words = base;  // left-aligned text of four-pixel characters from column 4, cut at the picture's edge
    words.overlay.push_back(engine::TextDraw{"abcdef", {0, 0}, {static_cast<float>(width), 4}, seeThrough, 4});

    for (const auto& [what, list] : {std::pair{"rectangle", rect}, {"shape", shape}, {"text", words}}) {
      SCOPED_TRACE(what);
      PixelBuffer p(width, 4);
      engine::paint(list, p, &text, nullptr, 1);
      const engine::TextMask mask = text.render("abcdef", 4);
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < width; ++x) {
          Rgba expected = clear;
          if (std::string(what) != "text") PixelBuffer::blendInto(expected, over);
          else if (const uint8_t cover = x < 4 ? 0 : mask.coverage[static_cast<size_t>(y * mask.width + x - 4)])
            PixelBuffer::blendInto(expected, over, static_cast<float>(cover) / 255.0f);
          EXPECT_EQ(p.at(x, y), expected) << x << ", " << y;
        }
    }
  }
}

}  // namespace
