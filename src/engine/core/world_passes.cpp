// The world's passes over animators and renderers: hand goals, the
// animation update and the rendering state.
#include "engine/animation/animator.h"
#include "engine/core/world.h"

namespace engine {

void World::PassOrders::note(ComponentRecord& r) {
  host::Component* c = r.component.get();
  if (dynamic_cast<EngineAnimator*>(c)) animators.push_back(&r);
  if (dynamic_cast<host::Camera*>(c)) cameras.push_back(&r);
  if (dynamic_cast<host::Renderer*>(c)) renderers.push_back(&r);
}

namespace {

// Components of `records` that are enabled on active objects, as T. Records
// live until the end of the frame, so the pointers stay good during a pass.
template <class T>
std::vector<T*> live(const std::vector<ComponentRecord*>& records) {
  std::vector<T*> out;
  for (ComponentRecord* r : records)
    if (r->component->enabled() && r->component->object().activeInHierarchy()) out.push_back(static_cast<T*>(r->component.get()));
  return out;
}

}  // namespace

void World::clearHandGoals() {
  dispatchLists();
  for (ComponentRecord* r : passOrders_.animators) static_cast<EngineAnimator*>(r->component.get())->clearIKWeights();
}

void World::animationUpdate() {
  dispatchLists();
  std::vector<host::Ref<EngineAnimator>> animators;
  for (EngineAnimator* a : live<EngineAnimator>(passOrders_.animators)) animators.emplace_back(a);
  for (auto& animator : animators) {
    if (!animator) continue;  // destroyed by an earlier callback
    auto& object = static_cast<EngineObject&>(animator->object());
    std::vector<host::Ref<host::Component>> scripts;
    for (auto& r : object.records())
      if (r->script && r->live && started(*r)) scripts.emplace_back(r->component.get());
    for (auto& ref : scripts)
      if (ComponentRecord* r = ref && animator && object.activeInHierarchy() ? recordOf(*ref) : nullptr; r && r->live)
        call(*r, "onAnimatorMove", [](host::SceneScript& s) { s.onAnimatorMove(); });
  }
}

void World::renderingPass() {
  dispatchLists();
  render_.draw(live<host::Camera>(passOrders_.cameras), live<host::Renderer>(passOrders_.renderers),
               options_.project.screenSize);
}

}  // namespace engine
