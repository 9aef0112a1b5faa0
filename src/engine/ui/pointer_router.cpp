#include "engine/ui/pointer_router.h"

#include <cmath>
#include <utility>

#include "engine/core/script_call.h"
#include "engine/ui/ad_layout.h"
#include "engine/ui/widget_shapes.h"

namespace engine {

namespace {

bool takesPointer(EngineObject& o) {
  for (ComponentRecord* r : o.records()) {
    const host::Component& c = *r->component;
    if (r->script && r->live && dynamic_cast<host::PointerHandler*>(r->script)) return true;
    if (!c.enabled()) continue;
    if (auto* b = dynamic_cast<const host::Button*>(&c); b && b->interactable) return true;
    if (dynamic_cast<const host::Slider*>(&c) || dynamic_cast<const host::Scrollbar*>(&c)) return true;
  }
  return false;
}

bool contains(const host::RectTransform::Rect& r, host::Vec2 p) { return CanvasRect{r.min, r.size}.contains(p); }

// A press or drag on a slider or a scroll bar puts its handle's centre under
// the point. A slider whose range is empty or reversed stays where it is.
void moveHandle(EngineObject& element, host::Vec2 at) {
  const auto rect = element.component<host::RectTransform>();
  if (!rect) return;
  const host::RectTransform::Rect r = rect->screenRect();
  if (auto slider = element.component<host::Slider>();
      slider && slider->enabled() && slider->minValue < slider->maxValue)
    slider->setValue(std::lerp(slider->minValue, slider->maxValue, sliderFractionAt(r, at)));
  if (auto bar = element.component<host::Scrollbar>(); bar && bar->enabled()) bar->setValue(scrollbarValueAt(r, at));
}

}  // namespace

EngineObject* PointerRouter::elementAt(host::Vec2 at) {
  EngineObject* top = nullptr;  // later in scene order is drawn on top
  for (EngineObject* root : scene_.roots())
    visitTree(*root, [&](EngineObject& o) {
      if (!o.activeInHierarchy()) return;
      auto rect = o.component<host::RectTransform>();
      if (rect && takesPointer(o) && underCanvas(o) && contains(rect->screenRect(), at)) top = &o;
    });
  return top;
}

template <class F>
void PointerRouter::toPointerHandlers(EngineObject& element, const char* moment, F&& f) {
  std::vector<host::Ref<host::Component>> handlers;
  for (ComponentRecord* r : element.records())
    if (r->script && r->live && dynamic_cast<host::PointerHandler*>(r->script)) handlers.emplace_back(r->component.get());
  for (auto& h : handlers)
    if (ComponentRecord* r = h ? recordOf(*h) : nullptr)
      callScript(log_, *r, moment, [&](host::SceneScript& s) { f(dynamic_cast<host::PointerHandler&>(s)); });
}

void PointerRouter::down(host::Vec2 at) {
  pressedAt_ = at;
  // Ads are drawn over the game: what lands on them is theirs.
  if (ads_ && ads_->fullScreenOpen()) {
    owner_ = Owner::FullScreen;
    return;
  }
  if (ads_ && ads_->bannerShowing() && bannerAdRect(ui_.screenSize()).contains(at)) {
    owner_ = Owner::Banner;
    return;
  }
  owner_ = Owner::Game;
  EngineObject* element = elementAt(at);
  pressed_ = host::Ref<host::SceneObject>(element);
  pressCamera_ = scene_.mainCamera().get();
  if (!element) return;
  const host::PointerEvent event{at, pressCamera_};
  toPointerHandlers(*element, "onPointerDown", [&](host::PointerHandler& h) { h.onPointerDown(event); });
  moveHandle(*element, at);
}

void PointerRouter::drag(host::Vec2 at) {
  auto* element = static_cast<EngineObject*>(pressed_.get());
  if (owner_ != Owner::Game || !element) return;
  const host::PointerEvent event{at, pressCamera_};
  toPointerHandlers(*element, "onDrag", [&](host::PointerHandler& h) { h.onDrag(event); });
  moveHandle(*element, at);
}

void PointerRouter::up(host::Vec2 at) {
  const Owner owner = std::exchange(owner_, Owner::Nobody);
  if (owner == Owner::Banner || owner == Owner::FullScreen) return adRelease(owner, at);
  auto* element = static_cast<EngineObject*>(pressed_.get());
  pressed_ = {};
  if (!element) return;
  const host::PointerEvent event{at, pressCamera_};
  host::Ref<host::SceneObject> ref(element);
  toPointerHandlers(*element, "onPointerUp", [&](host::PointerHandler& h) { h.onPointerUp(event); });
  // Released over the element that took the press: a click.
  if (ref && elementAt(at) == element) click(*element);
}

// A press on an ad that ends over it is a click on it; on a full-screen ad's
// close button it closes the ad. Presses on the dimmed screen around the card do nothing.
void PointerRouter::adRelease(Owner owner, host::Vec2 at) {
  const host::Vec2 screen = ui_.screenSize();
  if (owner == Owner::Banner) {
    if (ads_->bannerShowing() && bannerAdRect(screen).contains(at)) ads_->clickBanner();
    return;
  }
  if (!ads_->fullScreenOpen()) return;
  const CanvasRect close = fullScreenAdCloseButton(screen), card = fullScreenAdCard(screen);
  if (close.contains(at)) ads_->closeFullScreen();
  else if (card.contains(pressedAt_) && !close.contains(pressedAt_) && card.contains(at)) ads_->clickFullScreen();
}

bool PointerRouter::click(EngineObject& object) {
  auto button = object.component<host::Button>();
  if (!button || !button->enabled() || !button->interactable || !object.activeInHierarchy()) return false;
  if (!button->onClick.empty()) ui_.invoke(button->onClick, std::nullopt);
  return true;
}

}  // namespace engine
