// The software painter: depth, projection, light, clipping and the overlay.
#include <gtest/gtest.h>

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

}  // namespace
