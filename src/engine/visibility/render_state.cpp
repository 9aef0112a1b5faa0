#include "engine/visibility/render_state.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine_access.h"
#include "host/camera.h"

namespace engine {

namespace {

// Cameras see from this distance in front of them to kFar.
constexpr float kNear = 0.0f;
constexpr float kFar = 1000.0f;

struct Box {
  host::Vec3 min{0}, max{0};
};

// The renderer's outline in its object's own frame: a sprite is a flat
// rectangle of its size, a mesh the box around its shape; empty when nothing is drawn.
std::optional<Box> localBounds(const host::Renderer& r) {
  if (auto* sprite = dynamic_cast<const host::SpriteRenderer*>(&r)) {
    if (!sprite->sprite) return std::nullopt;
    const host::Vec2 half = sprite->sprite->size() * 0.5f;
    return Box{{-half.x, -half.y, 0}, {half.x, half.y, 0}};
  }
  switch (static_cast<const host::MeshRenderer&>(r).mesh) {
    case host::PrimitiveType::Capsule:
    case host::PrimitiveType::Cylinder: return Box{{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}};
    case host::PrimitiveType::Plane: return Box{{-5, 0, -5}, {5, 0, 5}};
    case host::PrimitiveType::Quad: return Box{{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    default: return Box{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  }
}

// An orthographic camera sees a box of ±halfWidth by ±orthographicSize; a
// perspective one a pyramid of its vertical field of view. The perspective
// test is conservative: it tests the box against the pyramid's far end
// at the box's farthest depth.
bool sees(const host::Camera& camera, const Box& b, float aspect) {
  if (b.max.z < kNear || b.min.z > kFar) return false;
  float halfHeight = camera.orthographicSize;
  if (!camera.orthographic) halfHeight = b.max.z * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * aspect;
  return b.min.x <= halfWidth && b.max.x >= -halfWidth && b.min.y <= halfHeight && b.max.y >= -halfHeight;
}

}  // namespace

host::Ref<host::Material> RenderState::ownMaterial(host::MeshRenderer& renderer) {
  for (Copy& c : copies_)
    if (c.owner.get() == &renderer && !c.doomed) return host::Ref<host::Material>(c.material.get());
  const host::Ref<host::Material> shared = renderer.sharedMaterial;
  EngineMaterial::Vectors vectors;
  std::string source;
  if (auto* from = dynamic_cast<const EngineMaterial*>(shared.get())) {
    vectors = from->vectors();
    source = from->name();
  }
  Copy copy{std::make_unique<EngineMaterial>(source + " copy", std::move(vectors)), host::Ref<host::Renderer>(&renderer),
            source};
  copy.material->bindSlot(EngineAccess::key(), slots_.acquire(static_cast<host::Referable*>(copy.material.get())));
  copies_.push_back(std::move(copy));
  return host::Ref<host::Material>(copies_.back().material.get());
}

void RenderState::destroy(host::Material& material) {
  for (Copy& c : copies_)
    if (c.material.get() == &material) {
      c.doomed = true;
      return;
    }
  log_.error(fmt::format("Material \"{}\" is a project material shared by every renderer and cannot be destroyed",
                         material.name()));
}

host::Ref<host::Material> RenderState::materialOf(const host::MeshRenderer& renderer) const {
  for (const Copy& c : copies_)
    if (c.owner.get() == &renderer && !c.doomed) return host::Ref<host::Material>(c.material.get());
  return renderer.sharedMaterial;
}

int32_t RenderState::liveCopiesOf(std::string_view assetName) const {
  return static_cast<int32_t>(
      std::count_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return !c.doomed && c.source == assetName; }));
}

void RenderState::collect() {
  std::erase_if(copies_, [&](Copy& c) {
    if (!c.doomed && c.owner) return false;
    slots_.release(c.material->slot());
    return true;
  });
}

void RenderState::draw(const std::vector<host::Camera*>& cameras, const std::vector<host::Renderer*>& renderers,
                       host::Vec2 screenSize) {
  for (auto& r : lastVisible_)
    if (r) r->setVisibleFlag(EngineAccess::key(), false);
  lastVisible_.clear();
  views_.clear();
  if (cameras.empty()) return;

  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  // Each renderer's outline as a centre and a linear map of its half extents
  // into the world, once per pass.
  struct Outline {
    host::Renderer* renderer;
    host::Vec3 centre;
    glm::mat3 axes;  // the half extents along the columns
  };
  std::vector<Outline> outlines;
  outlines.reserve(renderers.size());
  for (host::Renderer* r : renderers)
    if (const auto bounds = localBounds(*r)) {
      const glm::mat4 toWorld = r->object().transform().localToWorld();
      const host::Vec3 half = (bounds->max - bounds->min) * 0.5f;
      const host::Vec3 centre = host::Vec3(toWorld * host::Vec4((bounds->max + bounds->min) * 0.5f, 1));
      const glm::mat3 linear(toWorld);
      outlines.push_back({r, centre, glm::mat3(linear[0] * half.x, linear[1] * half.y, linear[2] * half.z)});
    }

  for (host::Camera* camera : cameras) {
    CameraView view{host::Ref<host::Camera>(camera), {}};
    const host::Transform& eye = camera->object().transform();
    const glm::mat3 toCamera = glm::mat3_cast(glm::inverse(eye.rotation()));
    const host::Vec3 at = eye.position();
    for (const Outline& o : outlines) {
      // The exact bounding box of the outline in the camera's frame.
      const host::Vec3 centre = toCamera * (o.centre - at);
      const glm::mat3 axes = toCamera * o.axes;
      const host::Vec3 reach = glm::abs(axes[0]) + glm::abs(axes[1]) + glm::abs(axes[2]);
      if (!sees(*camera, Box{centre - reach, centre + reach}, aspect)) continue;
      view.drawn.emplace_back(o.renderer);
      if (!o.renderer->visible()) {
        o.renderer->setVisibleFlag(EngineAccess::key(), true);
        lastVisible_.emplace_back(o.renderer);
      }
    }
    views_.push_back(std::move(view));
  }
}

}  // namespace engine
