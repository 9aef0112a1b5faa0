// The world's side of animation: the animation update and the hand goals.
#include "engine/animation/animator.h"
#include "engine/world.h"

namespace engine {

namespace {

// Enabled animators on active objects, in scene order.
std::vector<host::Ref<EngineAnimator>> liveAnimators(const std::vector<EngineObject*>& roots) {
  std::vector<host::Ref<EngineAnimator>> out;
  for (EngineObject* root : roots)
    visitTree(*root, [&](EngineObject& o) {
      if (!o.activeInHierarchy()) return;
      for (host::Component* c : o.components())
        if (auto* a = dynamic_cast<EngineAnimator*>(c); a && a->enabled()) out.emplace_back(a);
    });
  return out;
}

}  // namespace

void World::clearHandGoals() {
  for (auto& a : liveAnimators(roots())) a->clearIKWeights();
}

void World::animationUpdate() {
  for (auto& animator : liveAnimators(roots())) {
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

}  // namespace engine
