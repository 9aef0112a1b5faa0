/*
 * Ties the scene names of cameras, particle systems and renderers to the host types and the
 * members that scene data fills.
 */
#include "engine/visibility/visibility_registration.h"

#include "host/camera.h"
#include "host/particles.h"
#include "host/rendering.h"

namespace engine {

void registerCameraComponents(host::ScriptRegistry& registry) {
  // RenderState::draw takes orthographicSize as half the view's height, so 5 shows 10 units;
  // fieldOfView, in degrees, counts only when orthographic is off.
  registry.add<host::Camera>("Camera", false)
      .field("orthographicSize", &host::Camera::orthographicSize)
      .field("orthographic", &host::Camera::orthographic)
      .field("fieldOfView", &host::Camera::fieldOfView)
      .field("backgroundColor", &host::Camera::backgroundColor);
  registry.add<host::ParticleSystem>("ParticleSystem", false)
      .field("duration", &host::ParticleSystem::duration)
      .field("lifetime", &host::ParticleSystem::lifetime)
      .field("looping", &host::ParticleSystem::looping)
      .field("startColor", &host::ParticleSystem::startColor)
      .field("startSize", &host::ParticleSystem::startSize)
      .field("startSpeed", &host::ParticleSystem::startSpeed);
}

void registerRendererComponents(host::ScriptRegistry& registry) {
  // The scene's "material" fills the shared material; RenderState::ownMaterial makes a renderer's
  // own copy from it on request.
  registry.add<host::MeshRenderer>("MeshRenderer", false)
      .field("material", &host::MeshRenderer::sharedMaterial)
      .field("mesh", &host::MeshRenderer::mesh, {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"});
  // With no sprite set, the renderer has no outline and no camera draws it.
  registry.add<host::SpriteRenderer>("SpriteRenderer", false)
      .field("sprite", &host::SpriteRenderer::sprite)
      .field("color", &host::SpriteRenderer::color);
}

}  // namespace engine
