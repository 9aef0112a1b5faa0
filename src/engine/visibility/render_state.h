#pragma once
// The rendering state of a run: the renderers' own material copies and what
// each camera drew in the last rendering pass.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/slot_pool.h"
#include "host/rendering.h"

namespace engine {

// What one camera drew, in scene order.
struct CameraView {
  host::Ref<host::Camera> camera;
  std::vector<host::Ref<host::Renderer>> drawn;
};

class RenderState final : public host::Rendering {
 public:
  RenderState(SlotPool& slots, host::Log& log) : slots_(slots), log_(log) {}

  // host::Rendering
  host::Ref<host::Material> ownMaterial(host::MeshRenderer& renderer) override;
  void destroy(host::Material& material) override;

  // The material the renderer renders with: its own copy if it has one,
  // else the shared one (may be empty).
  host::Ref<host::Material> materialOf(const host::MeshRenderer& renderer) const;
  // Copies made from the named project material and not destroyed yet.
  int32_t liveCopiesOf(std::string_view assetName) const;
  // Frees copies whose destruction was asked for or whose renderer is gone.
  void collect();

  // Each camera draws the renderers it sees; each renderer's visible flag
  // follows. Both lists hold the enabled ones on active objects, in scene order.
  void draw(const std::vector<host::Camera*>& cameras, const std::vector<host::Renderer*>& renderers,
            host::Vec2 screenSize);
  const std::vector<CameraView>& views() const { return views_; }

 private:
  struct Copy {
    std::unique_ptr<EngineMaterial> material;
    host::Ref<host::Renderer> owner;
    std::string source;  // the project material it was made from
    bool doomed = false;
  };
  SlotPool& slots_;
  host::Log& log_;
  std::vector<Copy> copies_;
  std::vector<CameraView> views_;
  std::vector<host::Ref<host::Renderer>> lastVisible_;
};

}  // namespace engine
