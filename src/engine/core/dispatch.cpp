#include "engine/core/dispatch.h"

#include <cassert>

#include "engine/animation/animator.h"
#include "engine/core/scene_tree.h"

namespace engine {

void Dispatch::rebuild(const SceneTree& scene) {
  assert(!inPass() && "dispatch lists rebuilt inside a pass");
  for (auto& list : byMoment_) list.clear();
  unstarted_.clear();
  animators_.clear();
  cameras_.clear();
  renderers_.clear();
  // First frames go by the unstarted list, motion callbacks by the animators.
  constexpr host::MomentSet kListed =
      ~(host::momentBit(host::Moment::FirstFrame) | host::momentBit(host::Moment::AnimatorMove));
  for (EngineObject* root : scene.roots())
    visitTree(*root, [&](EngineObject& o) {
      for (ComponentRecord* r : o.records()) {
        if (r->script) {
          const host::MomentSet moments = r->cls->moments;
          for (int m = 0; m < host::kMomentCount; ++m)
            if (moments & kListed & (host::MomentSet{1} << m)) byMoment_[static_cast<size_t>(m)].push_back(r->script);
          if (moments != 0 && (r->script->frameState() & kUnstarted)) unstarted_.push_back(r->script);
        }
        host::Component* c = r->component.get();
        if (dynamic_cast<EngineAnimator*>(c)) animators_.push_back(r);
        if (dynamic_cast<host::Camera*>(c)) cameras_.push_back(r);
        if (dynamic_cast<host::Renderer*>(c)) renderers_.push_back(r);
      }
    });
  dirty_ = false;
}

}  // namespace engine
