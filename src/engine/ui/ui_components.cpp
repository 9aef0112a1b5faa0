#include "engine/ui/ui_components.h"

#include <algorithm>
#include <cmath>

namespace engine {

EngineRectTransform::Rect EngineRectTransform::parentRect() const {
  if (auto parent = object().transform().parent())
    if (auto rect = parent->component<RectTransform>()) return rect->screenRect();
  return {{0, 0}, host().ui->screenSize()};
}

EngineRectTransform::Rect EngineRectTransform::screenRect() const {
  const Rect p = parentRect();
  const host::Vec2 anchorLow = p.min + p.size * anchorMin;
  const host::Vec2 anchorHigh = p.min + p.size * anchorMax;
  const host::Vec2 size = (anchorHigh - anchorLow) + sizeDelta;
  const host::Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
  return {pivotAt - size * pivot, size};
}

host::Vec3 EngineRectTransform::worldPosition() const {
  const Rect r = screenRect();
  const host::Vec2 at = r.min + r.size * pivot;
  return {at.x, at.y, 0};
}

void EngineRectTransform::setWorldPosition(host::Vec3 p) {
  const host::Vec3 now = worldPosition();
  anchoredPosition += host::Vec2(p.x - now.x, p.y - now.y);
}

std::optional<host::Vec2> EngineRectTransform::screenToLocal(host::Vec2 screenPoint, const host::Camera*) const {
  const host::Vec3 scale = object().transform().lossyScale();
  if (std::abs(scale.x) < 1e-12f || std::abs(scale.y) < 1e-12f) return std::nullopt;
  const host::Vec3 at = worldPosition();
  return host::Vec2((screenPoint.x - at.x) / scale.x, (screenPoint.y - at.y) / scale.y);
}

void EngineSlider::setValue(float v) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (v == value) return;
  value = v;
  if (!onValueChanged.empty()) host().ui->invoke(onValueChanged, value);
}

void EngineScrollbar::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == value) return;
  value = v;
  if (!onValueChanged.empty()) host().ui->invoke(onValueChanged, value);
}

}  // namespace engine
