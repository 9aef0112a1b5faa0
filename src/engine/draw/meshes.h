#pragma once
// The primitive meshes a mesh renderer can draw, as triangle lists in the
// object's own frame.
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/rendering.h"

namespace engine {

struct MeshVertex {
  host::Vec3 position;
  host::Vec3 normal;  // outward, unit length
  host::Vec2 uv;      // texture coordinates, (0, 0) at the lower-left
};

// Three vertices per triangle, counter-clockwise seen from outside (the side
// the normals point to).
struct Mesh {
  std::vector<MeshVertex> vertices;
  bool closed = true;  // only the outside is ever seen, so back faces may be skipped
};

// The shape's triangles, sized as host::PrimitiveType describes.
const Mesh& primitiveMesh(host::PrimitiveType kind);

}  // namespace engine
