/*
 * Implements the host's character interfaces. The body, collider and animator are looked up on the
 * owning object at each call, and no reference to them is kept here. Motor and input find each
 * other in the same way, while a push point works through its pushable reference and reads that
 * object's blocked and stopping flags.
 */
#pragma once
// The engine's character kit components.
#include <cmath>

#include "host/character.h"

namespace engine {

class EngineCharacterMotor final : public host::CharacterMotor {
 public:
  // Empty when the object has no such component, so callers test it first, as onPhysicsStep() and
  // StopCharacter() do.
  host::Ref<host::RigidBody> body() const override { return object().component<host::RigidBody>(); }
  host::Ref<host::CapsuleCollider> capsule() const override { return object().component<host::CapsuleCollider>(); }
  host::Ref<host::Animator> animator() const override { return object().component<host::Animator>(); }
  void StopCharacter() override;
  void ResetInputAnimatorParameters() override;
  void onPhysicsStep() override;

 private:
  // The input from the enabled CharacterInput on its object, else `input` as scripts left it.
  void readInput();
  // Uses moveDirection, as turn() does, so onPhysicsStep() must set it before calling either.
  void steer(host::RigidBody& body, float dt);
  void turn(float dt);
  void feedAnimator();
  // What it last wrote to the animator's input floats (none yet: not a number).
  float fed_[3] = {NAN, NAN, NAN};
};

class EngineCharacterInput final : public host::CharacterInput {
 public:
  host::Ref<host::CharacterMotor> motor() const override { return object().component<host::CharacterMotor>(); }
  host::Ref<host::Animator> animator() const override { return object().component<host::Animator>(); }
  // The axis is taken from horizontalInput at each call, so a changed field counts from the next
  // read.
  float horizontal() const override { return host().input->axis(horizontalInput); }
  float vertical() const override { return host().input->axis(verticalInput); }
  void CameraInput() override {}
};

class EnginePushableObject final : public host::PushableObject {
 public:
  host::Ref<host::RigidBody> body() const override { return object().component<host::RigidBody>(); }
  // Only raises the event; this class keeps no push state of its own.
  void EnterPushMode() override { raise(onEnterPushMode); }
  void LeavePushMode() override { raise(onLeavePushMode); }
};

class EnginePushPoint final : public host::PushPoint {
 public:
  bool canUse() const override;
  // The flag alone does not open a direction: the pushable must also be set and not blocked.
  // Motion is not tested here but in canUse(), which in turn ignores blocked.
  bool forward() const override { return canPushForward && unblocked(); }
  bool back() const override { return canPushBack && unblocked(); }
  bool left() const override { return canPushLeft && unblocked(); }
  bool right() const override { return canPushRight && unblocked(); }
  host::Vec3 targetBodyPosition() const override {
    return pushable ? pushable->transform().position() : transform().position();
  }
  host::Ref<host::BoxCollider> box() const override { return object().component<host::BoxCollider>(); }

 private:
  bool unblocked() const { return pushable && !pushable->blocked; }
};

}  // namespace engine
