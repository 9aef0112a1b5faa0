// The world's passes over animators and renderers: hand goals, the
// animation update and the rendering state.
#include "engine/animation/animator.h"
#include "engine/core/script_call.h"
#include "engine/core/world.h"

namespace engine {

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
  checkpoint();
  const Dispatch::Pass pass(dispatch_);
  for (ComponentRecord* r : dispatch_.animators()) static_cast<EngineAnimator*>(r->component.get())->clearIKWeights();
}

void World::animationUpdate() {
  checkpoint();
  const Dispatch::Pass pass(dispatch_);
  std::vector<host::Ref<EngineAnimator>> animators;
  for (EngineAnimator* a : live<EngineAnimator>(dispatch_.animators())) animators.emplace_back(a);
  for (auto& animator : animators) {
    if (!animator) continue;  // destroyed by an earlier callback
    auto& object = static_cast<EngineObject&>(animator->object());
    std::vector<host::Ref<host::Component>> scripts;
    for (ComponentRecord* r : object.records())
      if (r->script && r->live && Dispatch::started(*r)) scripts.emplace_back(r->component.get());
    for (auto& ref : scripts)
      if (ComponentRecord* r = ref && animator && object.activeInHierarchy() ? recordOf(*ref) : nullptr; r && r->live)
        callScript(log(), *r, "onAnimatorMove", [](host::SceneScript& s) { s.onAnimatorMove(); });
  }
}

void World::renderingPass() {
  checkpoint();
  const Dispatch::Pass pass(dispatch_);
  render_.draw(live<host::Camera>(dispatch_.cameras()), live<host::Renderer>(dispatch_.renderers()),
               options_.project.screenSize);
}

}  // namespace engine
