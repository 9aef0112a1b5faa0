#pragma once
// Rendering as scripts see it: sprites and materials (project assets),
// renderers and what the cameras saw of them.
#include <string>
#include <string_view>

#include "host/asset.h"
#include "host/component.h"

namespace host {

// A picture drawn flat, centred on its object: `size` world units (times the
// object's scale); `image` is a file for the play window.
class Sprite : public Asset {
 public:
  virtual Vec2 size() const = 0;                 // world units
  virtual const std::string& image() const = 0;  // the picture's file
};

// Named 4-vector properties a shader reads. A property never set reads as
// (0, 0, 0, 0).
class Material : public Asset {
 public:
  virtual Vec4 getVector(std::string_view property) const = 0;
  virtual void setVector(std::string_view property, Vec4 value) = 0;  // adds the property if new
};

// The member of the project's `assets` each kind lives under.
template <>
struct AssetKind<Sprite> {
  static constexpr const char* member = "sprites";
};
template <>
struct AssetKind<Material> {
  static constexpr const char* member = "materials";
};

class MeshRenderer;

// Material copies of renderers.
class Rendering {
 public:
  virtual ~Rendering() = default;
  // The renderer's own copy of its shared material: made the first time it
  // is asked for, the same copy afterwards; destroyed with the renderer.
  virtual Ref<Material> ownMaterial(MeshRenderer& renderer) = 0;
  // Destroys a material copy at the end of the frame. A project material is
  // shared by every renderer and is never destroyed (an error line).
  virtual void destroy(Material& material) = 0;
};

// Something a camera can draw.
class Renderer : public Component {
 public:
  // Whether some camera drew it in the last rendering pass (the previous frame).
  bool visible() const { return visible_; }
  void setVisibleFlag(EngineKey, bool v) { visible_ = v; }  // set by the engine's rendering pass

 private:
  bool visible_ = false;
};

// The shapes a mesh renderer draws. Cube: 1 unit across. Sphere: radius
// 0.5. Capsule and cylinder: radius 0.5, 2 high along Y. Plane: 10 by 10 in
// XZ, facing +Y. Quad: 1 by 1 in XY, facing -Z. All centred on the object.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// A mesh drawn with a material.
class MeshRenderer : public Renderer {
 public:
  Ref<Material> sharedMaterial;  // scene field `material`
  PrimitiveType mesh = PrimitiveType::Cube;  // the shape it draws
  // The renderer's own copy of `sharedMaterial` (see Rendering::ownMaterial).
  Ref<Material> material() { return host().rendering->ownMaterial(*this); }
};

// A sprite drawn in its object's plane; no sprite draws nothing.
class SpriteRenderer : public Renderer {
 public:
  Ref<Sprite> sprite;  // the picture it draws
  Vec4 color{1, 1, 1, 1};  // tints the image; the colour of the flat quad without one
};

}  // namespace host
