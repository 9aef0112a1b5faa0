#include "host/ui.h"

#include <algorithm>
#include <cmath>

namespace host {

RectTransform::Rect RectTransform::parentRect() const {
  if (auto parent = object().transform().parent())
    if (auto rect = parent->component<RectTransform>()) return rect->screenRect();
  return {{0, 0}, host().ui->screenSize()};
}

RectTransform::Rect RectTransform::screenRect() const {
  const Rect p = parentRect();
  const Vec2 anchorLow = p.min + p.size * anchorMin;
  const Vec2 anchorHigh = p.min + p.size * anchorMax;
  const Vec2 size = (anchorHigh - anchorLow) + sizeDelta;
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
  return {pivotAt - size * pivot, size};
}

Vec3 RectTransform::worldPosition() const {
  const Rect r = screenRect();
  const Vec2 at = r.min + r.size * pivot;
  return {at.x, at.y, 0};
}

void RectTransform::setWorldPosition(Vec3 p) {
  const Vec3 now = worldPosition();
  anchoredPosition += Vec2(p.x - now.x, p.y - now.y);
}

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screenPoint, const Camera*) const {
  const Vec3 scale = object().transform().lossyScale();
  if (std::abs(scale.x) < 1e-12f || std::abs(scale.y) < 1e-12f) return std::nullopt;
  const Vec3 at = worldPosition();
  return Vec2((screenPoint.x - at.x) / scale.x, (screenPoint.y - at.y) / scale.y);
}

void Slider::setValue(float v) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (v == value) return;
  value = v;
  if (!onValueChanged.empty()) host().ui->invoke(onValueChanged, value);
}

void Scrollbar::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == value) return;
  value = v;
  if (!onValueChanged.empty()) host().ui->invoke(onValueChanged, value);
}

}  // namespace host
