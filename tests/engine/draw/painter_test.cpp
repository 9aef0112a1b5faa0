// The software painter: depth, projection, light, clipping and the overlay.
#include <gtest/gtest.h>

#include <set>

#include "engine/draw/painter.h"

namespace {

using engine::DrawList;
using engine::MeshDraw;
using engine::PixelBuffer;
using engine::Rgba;

// A camera at (0, 0, -10) looking along +Z.
glm::mat4 camera(bool orthographic, float aspect = 1) {
  const glm::mat4 view = glm::translate(glm::mat4(1), glm::vec3(0, 0, 10));
  return (orthographic ? glm::orthoLH_NO(-5 * aspect, 5 * aspect, -5.0f, 5.0f, 0.3f, 1000.0f)
                       : glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f)) * view;
}

MeshDraw cube(glm::vec3 at, glm::vec4 colour, float size = 1, bool lit = false) {
  MeshDraw m;
  m.mesh = &engine::primitiveMesh(host::PrimitiveType::Cube);
  m.model = glm::scale(glm::translate(glm::mat4(1), at), glm::vec3(size));
  m.colour = colour;
  m.lit = lit;
  return m;
}

PixelBuffer painted(const DrawList& list, int w = 100, int h = 100) {
  PixelBuffer p(w, h);
  engine::paint(list, p, nullptr);
  return p;
}

TEST(Painter, TheNearerShapeHidesTheFartherInEitherListOrder) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst);
    DrawList list;
    list.viewProjection = camera(true);
    const MeshDraw nearCube = cube({0, 0, -1}, {1, 0, 0, 1}, 2), farCube = cube({0.5f, 0, 3}, {0, 0, 1, 1}, 4);
    list.meshes = nearFirst ? std::vector{nearCube, farCube} : std::vector{farCube, nearCube};
    const PixelBuffer p = painted(list);
    EXPECT_EQ(p.at(50, 50), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(p.at(70, 50), (Rgba{0, 0, 255, 255}));  // only the far one reaches there
  }
}

TEST(Painter, OrthographicSizeIsHalfTheHeightSeenAndPerspectiveShrinksWithDistance) {
  struct Case {
    bool orthographic;
    float distance;     // from the camera to the cube's front face
    int expectedWidth;  // pixels of a 2-unit cube's face on a 100-pixel picture
  };
  // Orthographic: 10 units over 100 pixels whatever the distance. Perspective
  // at 60 degrees: the half-height seen at distance d is d * tan(30°).
  const float fiveHigh = 5 / std::tan(glm::radians(30.0f));
  const Case cases[] = {{true, 3, 20}, {true, 40, 20}, {false, fiveHigh, 20}, {false, 2 * fiveHigh, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orthographic << " " << c.distance);
    DrawList list;
    list.viewProjection = camera(c.orthographic);
    list.meshes = {cube({0, 0, -10 + c.distance + 1}, {1, 1, 1, 1}, 2)};
    const PixelBuffer p = painted(list);
    int width = 0;
    for (int x = 0; x < 100; ++x) width += p.at(x, 50) == Rgba{255, 255, 255, 255};
    EXPECT_NEAR(width, c.expectedWidth, 1);
  }
}

TEST(Painter, TheLightShadesFacesByTheirTurnTowardsIt) {
  DrawList list;
  list.viewProjection = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 1000.0f) *
                        glm::lookAtLH(glm::vec3(6, 8, -10), glm::vec3(0), glm::vec3(0, 1, 0));
  list.lightDirection = {0, -1, 0};  // straight down: the top is lit fully
  list.meshes = {cube({0, 0, 0}, {1, 1, 1, 1}, 4, true)};
  const PixelBuffer p = painted(list);
  // Above the centre the top face shows; below it a side face.
  const Rgba top = p.at(50, 30), side = p.at(50, 70);
  EXPECT_EQ(top.r, 255);
  EXPECT_LT(side.r, 200);
  EXPECT_GT(side.r, 100);  // never black: there is ambient light
}

TEST(Painter, AShapeThroughTheCameraIsCutAtTheNearPlane) {
  DrawList list;
  list.viewProjection = camera(false);
  // A floor under the camera reaching from behind it far ahead: its near part is cut away, the rest fills
  // the lower half of the view.
  MeshDraw floor = cube({0, -2, 0}, {0, 1, 0, 1});
  floor.mesh = &engine::primitiveMesh(host::PrimitiveType::Plane);
  floor.model = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0, -2, -10)), glm::vec3(10, 1, 10));
  list.meshes = {floor};
  const PixelBuffer p = painted(list);
  EXPECT_EQ(p.at(50, 99), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(p.at(50, 55), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(p.at(50, 45), engine::toRgba(list.clearColour));
}

TEST(Painter, OnlyTheOutsideOfAClosedShapeIsDrawn) {
  DrawList list;
  list.viewProjection = camera(false);
  list.meshes = {cube({0, 0, -10}, {0, 1, 0, 1}, 4)};  // the camera is inside it: it sees nothing
  list.meshes.push_back(cube({0, 0, 5}, {1, 0, 0, 1}, 2));
  const PixelBuffer p = painted(list);
  EXPECT_EQ(p.at(50, 50), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(p.at(5, 5), engine::toRgba(list.clearColour));
}

TEST(Painter, ShapesScaledToNothingOrFarOffDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const glm::mat4 models[] = {glm::scale(glm::mat4(1), glm::vec3(0)), glm::mat4(nan),
                              glm::translate(glm::mat4(1), glm::vec3(1e30f, 0, 0)),
                              glm::scale(glm::mat4(1), glm::vec3(1e30f))};
  for (bool orthographic : {true, false})
    for (const glm::mat4& model : models) {
      DrawList list;
      list.viewProjection = camera(orthographic);
      MeshDraw m = cube({0, 0, 0}, {1, 0, 0, 1}, 1, true);
      m.model = model;
      list.meshes = {m};
      list.lines = {{glm::vec3(model[3]), glm::vec3(0), {0, 1, 0, 1}}};
      const PixelBuffer p = painted(list);
      EXPECT_NE(p.at(5, 5), (Rgba{255, 0, 0, 255}));  // never painted with the shape's colour in a corner
    }
}

TEST(Painter, OverlayIsLaidOutOnTheCanvasAndScaledToThePicture) {
  DrawList list;
  list.canvasSize = {200, 100};
  list.overlay.push_back(engine::RectDraw{{0, 0}, {100, 50}, {1, 1, 0, 1}});
  list.overlay.push_back(engine::RectDraw{{50, 0}, {100, 50}, {0, 0, 1, 0.5f}});  // half see-through
  const PixelBuffer p = painted(list, 400, 200);
  EXPECT_EQ(p.at(20, 190), (Rgba{255, 255, 0, 255}));   // lower-left quarter
  EXPECT_EQ(p.at(20, 20), engine::toRgba(list.clearColour));    // upper-left stays clear
  EXPECT_EQ(p.at(150, 190), (Rgba{127, 127, 128, 255}));  // yellow under half blue
}

// Text of solid blocks: each character half the size wide, the line 1.2 times the size tall.
class BlockText final : public engine::TextRenderer {
 public:
  engine::TextMask render(const std::string& utf8, int32_t pixelSize) override {
    sizes.push_back(pixelSize);
    engine::TextMask m;
    m.width = static_cast<int32_t>(utf8.size()) * pixelSize / 2;
    m.height = pixelSize * 6 / 5;
    m.coverage.assign(static_cast<size_t>(m.width * m.height), 255);
    return m;
  }
  std::vector<int32_t> sizes;  // every size asked for
};

TEST(Painter, TextShrinksToFitItsBoxThenIsCutAtItsEdges) {
  struct Case {
    const char* text;
    engine::TextDraw::Align align;
    int32_t drawnSize;  // the size of the last mask asked for
    bool fits;
  };
  // A 100 by 40 box; the size asked is 20, the least 8.
  const Case cases[] = {
      {"abcd", engine::TextDraw::Align::Left, 20, true},           // 40 wide: as asked
      {"abcdefghijkl", engine::TextDraw::Align::Centre, 16, true},  // 120 wide at 20: shrunk
      {"abcdefghijklmnopqrstuvwxyz", engine::TextDraw::Align::Centre, 8, false},  // 104 wide even at 8: cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DrawList list;
    list.canvasSize = {200, 100};
    list.overlay.push_back(engine::TextDraw{c.text, {50, 30}, {100, 40}, {1, 0, 0, 1}, 20, c.align});
    BlockText text;
    PixelBuffer p(200, 100);
    engine::paint(list, p, &text);
    ASSERT_FALSE(text.sizes.empty());
    EXPECT_LE(text.sizes.back(), c.drawnSize);
    EXPECT_GE(text.sizes.back(), c.fits ? c.drawnSize - 2 : 8);
    const Rgba red{255, 0, 0, 255};
    int inside = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool inBox = x >= 50 && x < 150 && y >= 30 && y < 70;
        if (!inBox) {
          EXPECT_NE(p.at(x, y), red) << x << "," << y;
        }
        inside += inBox && p.at(x, y) == red;
      }
    EXPECT_GT(inside, 0);
    // Cut text starts at the box's left edge and reaches its right one.
    if (!c.fits) {
      EXPECT_EQ(p.at(149, 50), red);
    }
  }
}

TEST(Painter, ARingIsFilledClockwiseFromTheTopByItsFraction) {
  struct Case {
    float fraction;
    bool upperRight, lowerRight, lowerLeft, upperLeft;  // filled, at the ring's four diagonals
  };
  const Case cases[] = {{1, true, true, true, true}, {0.7f, true, true, true, false}, {0.4f, true, true, false, false},
                        {0.2f, true, false, false, false},
                        {0, false, false, false, false}, {std::numeric_limits<float>::quiet_NaN(), false, false, false, false}};
  const Rgba filled{255, 255, 255, 255}, track{0, 0, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    DrawList list;
    list.canvasSize = {100, 100};
    list.overlay.push_back(engine::RingDraw{{10, 10}, {80, 80}, c.fraction, {1, 1, 1, 1}, {0, 0, 1, 1}});
    const PixelBuffer p = painted(list);
    // Rows run down: the ring's centre is at (50, 50), its band from 28.8 to 40 pixels out.
    const int d = 24;  // 34 pixels out along each diagonal
    EXPECT_EQ(p.at(50 + d, 50 - d), c.upperRight ? filled : track);
    EXPECT_EQ(p.at(50 + d, 50 + d), c.lowerRight ? filled : track);
    EXPECT_EQ(p.at(50 - d, 50 + d), c.lowerLeft ? filled : track);
    EXPECT_EQ(p.at(50 - d, 50 - d), c.upperLeft ? filled : track);
    EXPECT_EQ(p.at(50, 50), engine::toRgba(list.clearColour));  // the hole
    EXPECT_EQ(p.at(12, 12), engine::toRgba(list.clearColour));  // the box's corner, outside the ring
  }
}

TEST(Painter, AParticleFacesTheCameraHidesBehindNearerShapesAndFadesByItsAlpha) {
  DrawList list;
  list.viewProjection = camera(true);
  list.clearColour = {0, 0, 0, 1};
  list.meshes = {cube({2, 0, 0}, {0, 1, 0, 1})};  // in front of the right particle
  list.billboards = {{{-2, 0, 1}, 1, {1, 0, 0, 1}}, {{2, 0, 1}, 1, {1, 0, 0, 1}}, {{0, 2, 1}, 1, {1, 0, 0, 0.5f}}};
  const PixelBuffer p = painted(list);
  EXPECT_EQ(p.at(30, 50), (Rgba{255, 0, 0, 255}));  // 10 pixels across, at x = -2
  EXPECT_EQ(p.at(30, 44), engine::toRgba(list.clearColour));
  EXPECT_EQ(p.at(70, 50), (Rgba{0, 255, 0, 255}));  // behind the cube
  EXPECT_EQ(p.at(50, 30), (Rgba{128, 0, 0, 255}));  // half see-through over black
}

TEST(Painter, QualityLevelsDrawTheWorldFlatAtHalfResolutionShadedThenWithSmoothEdges) {
  DrawList list;
  list.viewProjection = glm::orthoLH_NO(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 1000.0f) *
                        glm::lookAtLH(glm::vec3(6, 8, -10), glm::vec3(0), glm::vec3(0, 1, 0));
  list.lightDirection = {-1, -2, 3};  // each of the three faces seen turns to it by a different amount
  list.clearColour = {0, 0, 0, 1};
  list.meshes = {cube({0, 0, 0}, {1, 1, 1, 1}, 4, true)};
  std::vector<PixelBuffer> pictures;
  for (int32_t level = 0; level < 4; ++level) {
    list.quality = engine::drawQuality(level);
    pictures.push_back(painted(list, 101, 101));
  }
  const auto colours = [](const PixelBuffer& p) {
    std::set<std::array<uint8_t, 3>> seen;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) seen.insert({p.at(x, y).r, p.at(x, y).g, p.at(x, y).b});
    return seen.size();
  };
  // Low: one colour for the cube and one for the background, in blocks of 2 by 2 pixels.
  EXPECT_EQ(colours(pictures[0]), 2u);
  for (int y = 0; y + 1 < 101; y += 2)
    for (int x = 0; x + 1 < 101; x += 2) ASSERT_EQ(pictures[0].at(x, y), pictures[0].at(x + 1, y + 1)) << x << "," << y;
  // Medium: three lit faces, no blends between them.
  EXPECT_EQ(colours(pictures[1]), 4u);
  // High and Ultra blend the edges, each in its own way.
  EXPECT_GT(colours(pictures[2]), 4u);
  EXPECT_GT(colours(pictures[3]), 4u);
  int differ = 0;
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x) differ += pictures[2].at(x, y) != pictures[3].at(x, y);
  EXPECT_GT(differ, 0);
  EXPECT_EQ(pictures[1].at(50, 30), pictures[2].at(50, 30));  // inside a face every level of shading agrees
  EXPECT_EQ(pictures[1].at(50, 30), pictures[3].at(50, 30));
}

}  // namespace
