#pragma once
// The engine's user-interface components: the layout of rectangles in
// screen pixels and the controls that hold a value.
#include "host/ui.h"

namespace engine {

class EngineRectTransform final : public host::RectTransform {
 public:
  Rect screenRect() const override;
  host::Vec3 worldPosition() const override;
  void setWorldPosition(host::Vec3 p) override;
  std::optional<host::Vec2> screenToLocal(host::Vec2 screenPoint, const host::Camera* camera) const override;

 private:
  Rect parentRect() const;
};

class EngineSlider final : public host::Slider {
 public:
  void setValue(float v) override;
};

class EngineScrollbar final : public host::Scrollbar {
 public:
  void setValue(float v) override;
};

}  // namespace engine
