#pragma once
// Writes a tracked object's world position into this object's own material
// copy every frame ("_Position", w = 0), and destroys that copy with itself.
#include "host/component.h"
#include "host/registry.h"
#include "host/rendering.h"

namespace effects {

class CamCullDissolve : public host::SceneScript {
 public:
  host::Ref<host::SceneObject> m_objectToTrack;

  // The renderer on the same object, looked up on first use, then kept.
  host::Ref<host::MeshRenderer> Renderer() {
    if (!m_renderer) m_renderer = object().component<host::MeshRenderer>();
    return m_renderer;
  }
  // The renderer's own material copy, taken on first use, then kept.
  host::Ref<host::Material> MaterialRef() {
    if (!m_materialRef) m_materialRef = Renderer()->material();
    return m_materialRef;
  }

  void onCreate() override {
    m_renderer = object().component<host::MeshRenderer>();
    m_materialRef = m_renderer->material();
  }
  void onFrame() override {
    const host::Vec3 p = m_objectToTrack->transform().position();
    MaterialRef()->setVector("_Position", host::Vec4(p, 0.0f));
  }
  void onDestroy() override {
    m_renderer = {};
    if (m_materialRef) host().rendering->destroy(*m_materialRef);
    m_materialRef = {};
  }

  static void describe(host::ScriptRegistry& r) {
    r.add<CamCullDissolve>("CamCullDissolve").field("m_objectToTrack", &CamCullDissolve::m_objectToTrack);
  }

 private:
  host::Ref<host::Material> m_materialRef;
  host::Ref<host::MeshRenderer> m_renderer;
};

}  // namespace effects
