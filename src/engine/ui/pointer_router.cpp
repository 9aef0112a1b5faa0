// The user interface's side of the world: pointer events and bound commands.
#include <fmt/format.h>

#include "engine/core/script_call.h"
#include "engine/core/world.h"

namespace engine {

namespace {

bool takesPointer(EngineObject& o) {
  for (auto& r : o.records()) {
    const host::Component& c = *r->component;
    if (r->script && r->live && dynamic_cast<host::PointerHandler*>(r->script)) return true;
    if (!c.enabled()) continue;
    if (auto* b = dynamic_cast<const host::Button*>(&c); b && b->interactable) return true;
    if (dynamic_cast<const host::Slider*>(&c) || dynamic_cast<const host::Scrollbar*>(&c)) return true;
  }
  return false;
}

bool contains(const host::RectTransform::Rect& r, host::Vec2 p) {
  return p.x >= r.min.x && p.y >= r.min.y && p.x <= r.min.x + r.size.x && p.y <= r.min.y + r.size.y;
}

}  // namespace

EngineObject* World::elementAt(host::Vec2 at) {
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
void World::toPointerHandlers(EngineObject& element, const char* moment, F&& f) {
  std::vector<host::Ref<host::Component>> handlers;
  for (auto& r : element.records())
    if (r->script && r->live && dynamic_cast<host::PointerHandler*>(r->script)) handlers.emplace_back(r->component.get());
  for (auto& h : handlers)
    if (ComponentRecord* r = h ? recordOf(*h) : nullptr)
      callScript(log(), *r, moment, [&](host::SceneScript& s) { f(dynamic_cast<host::PointerHandler&>(s)); });
}

void World::pointerDown(host::Vec2 at) {
  EngineObject* element = elementAt(at);
  pressed_ = host::Ref<host::SceneObject>(element);
  pressCamera_ = scene_.mainCamera().get();
  if (!element) return;
  const host::PointerEvent event{at, pressCamera_};
  toPointerHandlers(*element, "onPointerDown", [&](host::PointerHandler& h) { h.onPointerDown(event); });
}

void World::pointerDrag(host::Vec2 at) {
  auto* element = static_cast<EngineObject*>(pressed_.get());
  if (!element) return;
  const host::PointerEvent event{at, pressCamera_};
  toPointerHandlers(*element, "onDrag", [&](host::PointerHandler& h) { h.onDrag(event); });
}

void World::pointerUp(host::Vec2 at) {
  auto* element = static_cast<EngineObject*>(pressed_.get());
  pressed_ = {};
  if (!element) return;
  const host::PointerEvent event{at, pressCamera_};
  host::Ref<host::SceneObject> ref(element);
  toPointerHandlers(*element, "onPointerUp", [&](host::PointerHandler& h) { h.onPointerUp(event); });
  // Released over the element that took the press: a click.
  if (ref && elementAt(at) == element) click(*element);
}

bool World::click(EngineObject& object) {
  auto button = object.component<host::Button>();
  if (!button || !button->enabled() || !button->interactable || !object.activeInHierarchy()) return false;
  if (!button->onClick.empty()) ui_.invoke(button->onClick, std::nullopt);
  return true;
}

void World::UiService::invoke(const host::CommandBinding& binding, const std::optional<float>& arg) {
  invokeOne(binding, arg);
  for (const host::CommandBinding& next : binding.then) invokeOne(next, arg);
}

void World::UiService::invokeOne(const host::CommandBinding& binding, const std::optional<float>& arg) {
  if (!binding.target) {
    world_.log().error(fmt::format("A control is bound to `{}` of a script that no longer exists", binding.command));
    return;
  }
  ComponentRecord* r = recordOf(*binding.target);
  const host::CommandDescription* command = r ? r->cls->command(binding.command) : nullptr;
  if (!command) {
    world_.log().error(fmt::format("A control is bound to `{}`, which {} does not have", binding.command,
                                   binding.target->className()));
    return;
  }
  host::FieldValue value;
  if (command->argument == host::FieldKind::Float && arg) value = *arg;
  world_.runCommand(*binding.target, *command, command->argument ? &value : nullptr);
}

}  // namespace engine
