/*
 * Builds six primitive shapes as plain triangle lists, once, and hands out references to them. The
 * cube and the flat shapes are laid down face by face with quad, while the round ones are profiles
 * of points that lathe turns about Y. These builders leave the winding of their triangles open, so
 * each mesh must pass through outward before primitiveMesh keeps it.
 */
#include "engine/draw/meshes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

using host::Vec2;
using host::Vec3;

void quad(Mesh& m, const std::array<MeshVertex, 4>& v) {
  // The corners must run round the edge: the cut goes from corner 0 to corner 2, which both
  // triangles repeat because meshes have no index list.
  for (int i : {0, 1, 2, 0, 2, 3}) m.vertices.push_back(v[static_cast<size_t>(i)]);
}

Mesh cube() {
  Mesh m;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), v(0);
      n[axis] = side;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const Vec3 c = n * 0.5f;
      // With side = 1, u cross v points along n; with side = -1 it points against n, so those
      // three faces are wound inward until outward turns them.
      quad(m, {{{c - u - v, n, {0, 0}}, {c + u - v, n, {1, 0}}, {c + u + v, n, {1, 1}}, {c - u + v, n, {0, 1}}}});
    }
  return m;
}

// A surface of revolution about Y from a profile of (radius, height) points
// with their normals in the (radial, up) plane.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;
};

Mesh lathe(const std::vector<ProfilePoint>& profile, int segments = 18) {
  Mesh m;
  const auto at = [&](const ProfilePoint& p, int s) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
    const float c = std::cos(a), sn = std::sin(a);
    return MeshVertex{{p.radius * c, p.y, p.radius * sn}, glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)),
                      {static_cast<float>(s) / static_cast<float>(segments), p.y}};
  };
  // Step s + 1 reaches `segments` itself, so the last strip ends at u = 1 on a seam vertex of its
  // own instead of running back to 0.
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < segments; ++s)
      quad(m, {at(profile[i], s), at(profile[i], s + 1), at(profile[i + 1], s + 1), at(profile[i + 1], s)});
  return m;
}

// Points of a half circle of `radius` around height `centre`, from angle a0 to a1 (radians from the equator).
void arc(std::vector<ProfilePoint>& out, float radius, float centre, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back({radius * std::cos(a), centre + radius * std::sin(a), {std::cos(a), std::sin(a)}});
  }
}

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

Mesh sphere() {
  std::vector<ProfilePoint> p;
  arc(p, 0.5f, 0, -kHalfPi, kHalfPi, 10);
  return lathe(p);
}

Mesh capsule() {
  std::vector<ProfilePoint> p;
  arc(p, 0.5f, -0.5f, -kHalfPi, 0, 5);
  arc(p, 0.5f, 0.5f, 0, kHalfPi, 5);
  // No points are needed for the straight side: lathe joins the first arc's end (0.5, -0.5) to the
  // second's start (0.5, 0.5).
  return lathe(p);
}

Mesh cylinder() {
  // Rim points appear twice with different normals to keep the edge sharp; the strip between the
  // two has no area.
  return lathe({{0, -1, {0, -1}}, {0.5f, -1, {0, -1}}, {0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}, {0.5f, 1, {0, 1}}, {0, 1, {0, 1}}});
}

Mesh plane() {
  Mesh m;
  const Vec3 n(0, 1, 0);
  quad(m, {{{{-5, 0, -5}, n, {0, 0}}, {{-5, 0, 5}, n, {0, 1}}, {{5, 0, 5}, n, {1, 1}}, {{5, 0, -5}, n, {1, 0}}}});
  return m;
}

Mesh flatQuad() {
  Mesh m;
  const Vec3 n(0, 0, -1);
  quad(m, {{{{-0.5f, -0.5f, 0}, n, {0, 0}}, {{0.5f, -0.5f, 0}, n, {1, 0}}, {{0.5f, 0.5f, 0}, n, {1, 1}}, {{-0.5f, 0.5f, 0}, n, {0, 1}}}});
  return m;
}

// Turns every triangle to face the way its normals point.
Mesh outward(Mesh m, bool closed) {
  for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, c = m.vertices[i + 2].position;
    const Vec3 n = m.vertices[i].normal + m.vertices[i + 1].normal + m.vertices[i + 2].normal;
    // Swapping whole vertices keeps each normal and uv with its position. A triangle without area
    // gives 0 and stays as it is.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.vertices[i + 1], m.vertices[i + 2]);
  }
  m.closed = closed;
  return m;
}

}  // namespace

const Mesh& primitiveMesh(host::PrimitiveType kind) {
  static const std::array<Mesh, 6> meshes{outward(cube(), true),     outward(sphere(), true), outward(capsule(), true),
                                          outward(cylinder(), true), outward(plane(), false), outward(flatQuad(), false)};
  // The index is unchecked, so the array's order must follow the values of host::PrimitiveType.
  return meshes[static_cast<size_t>(kind)];
}

}  // namespace engine
