#pragma once
// The primitive meshes a mesh renderer can draw, as triangle lists in the
// object's own frame.
#include <string_view>
#include <vector>

#include "host/math.h"

namespace engine {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

struct MeshVertex {
  host::Vec3 position;
  host::Vec3 normal;  // outward, unit length
  host::Vec2 uv;      // texture coordinates, (0, 0) at the lower-left
};

// Three vertices per triangle.
struct Mesh {
  std::vector<MeshVertex> vertices;
};

// Cube: 1 unit across. Sphere: radius 0.5. Capsule and cylinder: radius 0.5,
// 2 high along Y. Plane: 10 by 10 in XZ, facing +Y. Quad: 1 by 1 in XY,
// facing -Z (towards a camera that looks along +Z). All centred on the origin.
const Mesh& primitiveMesh(PrimitiveMesh kind);

}  // namespace engine
