/*
 * Moves a character on each physics step: it reads the input, turns it into a ground direction
 * relative to the main camera, eases the velocity toward that direction, turns to face it and
 * passes the input to the animator. The order matters, since moveDirection is built from the input
 * just read and both steer() and turn() use it. Without an enabled, non-kinematic body the step
 * does nothing. The test for whether a push point can be used is here too.
 */
#include "engine/kits/character/character_kit.h"

#include <glm/geometric.hpp>

#include "host/camera.h"

namespace engine {

namespace {

constexpr float kTurnRate = 12.0f;  // radians per second toward the motion

// The main camera's forward and right flattened onto the ground; world +Z and +X without one.
std::pair<host::Vec3, host::Vec3> groundAxes(const host::Ref<host::Camera>& camera) {
  host::Vec3 forward(0, 0, 1);
  if (camera) {
    const host::Transform& t = camera->transform();
    host::Vec3 f = t.forward();
    f.y = 0;
    if (glm::length(f) < 1e-4f) f = {t.up().x, 0, t.up().z};  // looking straight down: its up is away
    if (glm::length(f) >= 1e-4f) forward = glm::normalize(f);
  }
  // Perpendicular to forward on the ground: (0, 0, 1) gives (1, 0, 0), and (1, 0, 0) gives (0, 0,
  // -1).
  return {forward, host::Vec3(forward.z, 0, -forward.x)};
}

}  // namespace

void EngineCharacterMotor::onPhysicsStep() {
  const auto b = body();
  if (!b || b->isKinematic || !b->enabled()) return;
  readInput();
  const float dt = time().fixedDelta();
  const auto [forward, right] = groundAxes(scenes().mainCamera());
  moveDirection = right * input.x + forward * input.z;
  steer(*b, dt);
  turn(dt);
  feedAnimator();
}

// Only changes are written: the animator keeps a record of every write.
void EngineCharacterMotor::feedAnimator() {
  const auto a = animator();
  if (!a) return;
  constexpr const char* kNames[] = {"InputHorizontal", "InputVertical", "InputMagnitude"};
  const float values[] = {input.x, input.z, inputMagnitude};
  for (size_t i = 0; i < 3; ++i) {
    // NaN differs from every value, so the initial fed_ entries force a first write.
    if (fed_[i] == values[i]) continue;
    a->setFloat(kNames[i], values[i]);
    fed_[i] = values[i];
  }
}

void EngineCharacterMotor::readInput() {
  if (const auto in = object().component<host::CharacterInput>(); in && in->enabled())
    input = {in->horizontal(), 0, in->vertical()};
  input.y = 0;
  const float length = glm::length(input);
  // The negated test also lets a NaN length in. Input (3, 0, 4) has length 5 and becomes (0.6, 0,
  // 0.8), while (0.5, 0, 0) stays as it is and gives half speed.
  if (!(length <= 1.0f)) input = length > 1.0f ? input / length : host::Vec3(0);  // no number: no input
  inputMagnitude = glm::length(input);
}

// Horizontal velocity toward moveDirection × walkSpeed by at most acceleration × dt.
void EngineCharacterMotor::steer(host::RigidBody& body, float dt) {
  const host::Vec3 v = body.velocity();
  const host::Vec3 flat(v.x, 0, v.z);
  host::Vec3 change = moveDirection * std::max(walkSpeed, 0.0f) - flat;
  const float length = glm::length(change);
  if (!(length > 0)) return;
  const float most = std::max(acceleration, 0.0f) * dt;
  // With acceleration 10 and dt 0.02 the velocity changes by at most 0.2 per step; a shorter
  // change is applied whole, so it does not overshoot. The change has no vertical part, which
  // leaves falling to the physics.
  if (length > most) change *= most / length;
  if (change != host::Vec3(0)) body.setVelocity(v + change);
}

void EngineCharacterMotor::turn(float dt) {
  if (glm::length(moveDirection) < 1e-3f) return;
  host::Vec3 facing = transform().forward();
  facing.y = 0;
  if (glm::length(facing) < 1e-4f) facing = moveDirection;
  const host::Vec3 next = host::rotateTowards(glm::normalize(facing), glm::normalize(moveDirection), kTurnRate * dt);
  if (glm::dot(next, glm::normalize(facing)) < 1.0f - 1e-6f) transform().setRotation(host::lookRotation(next));
}

void EngineCharacterMotor::StopCharacter() {
  if (auto b = body()) b->setVelocity({0, 0, 0});
}

void EngineCharacterMotor::ResetInputAnimatorParameters() {
  // Matches the zeros written below, so feedAnimator() writes again only when a value differs from
  // zero.
  fed_[0] = fed_[1] = fed_[2] = 0;
  if (auto a = animator()) {
    a->setFloat("InputHorizontal", 0);
    a->setFloat("InputVertical", 0);
    a->setFloat("InputMagnitude", 0);
  }
}

bool EnginePushPoint::canUse() const {
  if (!pushable || pushable->stopping) return false;
  const auto body = pushable->body();
  // Exactly zero, without tolerance: an object that still creeps cannot be used.
  return body && glm::length(body->velocity()) == 0.0f;
}

}  // namespace engine
