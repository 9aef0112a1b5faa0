#include "engine/core/engine_components.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine_access.h"
#include "engine/kits/character/character_kit.h"
#include "engine/kits/circular_timer/circular_timer_kit.h"
#include "engine/physics/trigger_events.h"
#include "engine/ui/ui_components.h"
#include "host/camera.h"
#include "host/collider.h"
#include "host/audio.h"
#include "host/particles.h"
#include "host/physics.h"
#include "host/rendering.h"
#include "host/ui.h"

namespace engine {

void registerEngineComponents(host::ScriptRegistry& registry) {
  registry.add<host::BoxCollider>("BoxCollider", false)
      .field("center", &host::BoxCollider::center)
      .field("size", &host::BoxCollider::size)
      .field("isTrigger", &host::BoxCollider::isTrigger);
  registry.add<host::SphereCollider>("SphereCollider", false)
      .field("center", &host::SphereCollider::center)
      .field("radius", &host::SphereCollider::radius)
      .field("isTrigger", &host::SphereCollider::isTrigger);
  registry.add<host::CapsuleCollider>("CapsuleCollider", false)
      .field("center", &host::CapsuleCollider::center)
      .field("radius", &host::CapsuleCollider::radius)
      .field("height", &host::CapsuleCollider::height)
      .field("isTrigger", &host::CapsuleCollider::isTrigger);
  registry.add<EngineTriggerEvents>("TriggerEvents", false)
      .field("tag", &host::TriggerEvents::tag)
      .binding("onEnter", &host::TriggerEvents::onEnter, std::nullopt)
      .binding("onExit", &host::TriggerEvents::onExit, std::nullopt);
  registry.add<host::RigidBody>("RigidBody", false)
      .field("mass", &host::RigidBody::mass)
      .field("useGravity", &host::RigidBody::useGravity)
      .field("isKinematic", &host::RigidBody::isKinematic)
      .field("velocity", host::RigidBody::velocityMember(EngineAccess::key()));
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
  registry.add<EngineAnimator>("Animator", false)
      .field("controller", &host::Animator::controller)
      .field("leftHand", &host::Animator::leftHand)
      .field("rightHand", &host::Animator::rightHand);
  registry.add<EngineCircularTimer>("CircularTimer", false)
      .field("duration", &host::CircularTimer::duration)
      .field("paused", &host::CircularTimer::paused)
      .field("elapsed", &host::CircularTimer::elapsed)
      .field("afterImage", &host::CircularTimer::afterImage)
      .binding("onFinished", &host::CircularTimer::onFinished, std::nullopt);
  registry.add<EngineCharacterInput>("CharacterInput", false)
      .field("horizontalInput", &host::CharacterInput::horizontalInput)
      .field("verticalInput", &host::CharacterInput::verticalInput);
  registry.add<EngineCharacterMotor>("CharacterMotor", false)
      .field("groundLayer", &host::CharacterMotor::groundLayer)
      .field("groundCheckMethod", &host::CharacterMotor::groundCheckMethod, {"Low", "High"})
      .field("groundMinDistance", &host::CharacterMotor::groundMinDistance)
      .field("groundMaxDistance", &host::CharacterMotor::groundMaxDistance)
      .field("walkSpeed", &host::CharacterMotor::walkSpeed)
      .field("acceleration", &host::CharacterMotor::acceleration)
      .field("isGrounded", &host::CharacterMotor::isGrounded)
      .field("isJumping", &host::CharacterMotor::isJumping)
      .field("input", &host::CharacterMotor::input)
      .field("inputSmooth", &host::CharacterMotor::inputSmooth)
      .field("moveDirection", &host::CharacterMotor::moveDirection)
      .field("inputMagnitude", &host::CharacterMotor::inputMagnitude);
  registry.add<EnginePushableObject>("PushableObject", false)
      .field("blocked", &host::PushableObject::blocked)
      .field("stopping", &host::PushableObject::stopping)
      .event("onEnterPushMode", &host::PushableObject::onEnterPushMode)
      .event("onLeavePushMode", &host::PushableObject::onLeavePushMode)
      .event("onStartMove", &host::PushableObject::onStartMove)
      .event("onStopMove", &host::PushableObject::onStopMove)
      .event("onSpeedChanged", &host::PushableObject::onSpeedChanged, host::FieldKind::Float);
  registry.add<EnginePushPoint>("PushPoint", false)
      .field("pushable", &host::PushPoint::pushable)
      .field("inCenter", &host::PushPoint::inCenter)
      .field("canPushForward", &host::PushPoint::canPushForward)
      .field("canPushBack", &host::PushPoint::canPushBack)
      .field("canPushLeft", &host::PushPoint::canPushLeft)
      .field("canPushRight", &host::PushPoint::canPushRight)
      .field("handsReference", &host::PushPoint::handsReference);
  registry.add<host::MeshRenderer>("MeshRenderer", false)
      .field("material", &host::MeshRenderer::sharedMaterial)
      .field("mesh", &host::MeshRenderer::mesh, {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"});
  registry.add<host::SpriteRenderer>("SpriteRenderer", false)
      .field("sprite", &host::SpriteRenderer::sprite)
      .field("color", &host::SpriteRenderer::color);
  registry.add<host::Text>("Text", false)
      .field("text", &host::Text::text)
      .field("color", &host::Text::color)
      .field("fontSize", &host::Text::fontSize);
  registry.add<host::Image>("Image", false).field("color", &host::Image::color);
  registry.add<host::Canvas>("Canvas", false);
  registry.add<EngineRectTransform>("RectTransform", false)
      .field("anchorMin", &host::RectTransform::anchorMin)
      .field("anchorMax", &host::RectTransform::anchorMax)
      .field("pivot", &host::RectTransform::pivot)
      .field("anchoredPosition", &host::RectTransform::anchoredPosition)
      .field("sizeDelta", &host::RectTransform::sizeDelta);
  registry.add<host::Button>("Button", false)
      .binding("onClick", &host::Button::onClick, std::nullopt)
      .field("interactable", &host::Button::interactable);
  registry.add<EngineSlider>("Slider", false)
      .field("minValue", &host::Slider::minValue)
      .field("maxValue", &host::Slider::maxValue)
      .field("value", &host::Slider::value)
      .binding("onValueChanged", &host::Slider::onValueChanged, host::FieldKind::Float);
  registry.add<EngineScrollbar>("Scrollbar", false)
      .field("value", &host::Scrollbar::value)
      .binding("onValueChanged", &host::Scrollbar::onValueChanged, host::FieldKind::Float);
  registry.add<EngineAudioSource>("AudioSource", false)
      .field("volume", &host::AudioSource::volume)
      .field("mixer", &host::AudioSource::mixer)
      .field("mixerParameter", &host::AudioSource::mixerParameter);
}

}  // namespace engine
