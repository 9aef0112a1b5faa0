#pragma once
// The third-person character kit: input and motor components, pushable
// objects with their push points, and hand IK on an animator's hand goals.
// While enabled, the motor walks its character's body by the input's axes;
// scripts switch both off and on and read their settings.
#include <algorithm>
#include <string>

#include "host/animation.h"
#include "host/collider.h"
#include "host/component.h"
#include "host/event.h"
#include "host/physics.h"

namespace host {

// The character's motor: ground-check settings and movement state that
// scripts read and write. At every physics step it steers the horizontal
// velocity of its body toward the input (relative to the main camera's view
// on the ground) times `walkSpeed`, turns the character toward its motion and
// sets the animator's input parameters.
class CharacterMotor : public SceneScript {
 public:
  // Which ground check scripts run (High adds casts to Low's).
  enum class GroundCheckMethod { Low, High };
  int32_t groundLayer = 1;  // a layer mask: bit 1 << layer per layer
  GroundCheckMethod groundCheckMethod = GroundCheckMethod::High;
  float groundMinDistance = 0.25f;  // ground-check distances, world units
  float groundMaxDistance = 0.5f;
  float walkSpeed = 3.0f;      // units per second at full input, at least 0
  float acceleration = 20.0f;  // units per second squared toward that speed, at least 0
  bool isGrounded = true;  // standing on ground
  bool isJumping = false;  // in a jump
  Vec3 input{0, 0, 0};        // the movement input
  Vec3 inputSmooth{0, 0, 0};  // the movement input as scripts smooth it
  Vec3 moveDirection{0, 0, 0};  // where the character heads, world axes
  float inputMagnitude = 0;   // the movement input's strength
  RaycastHit groundHit;  // written by ground casts

  // The RigidBody, CapsuleCollider and Animator on its object (may be empty).
  virtual Ref<RigidBody> body() const = 0;
  virtual Ref<CapsuleCollider> capsule() const = 0;
  virtual Ref<Animator> animator() const = 0;
  // Zeroes the body's velocity.
  virtual void StopCharacter() = 0;
  // Sets InputHorizontal, InputVertical and InputMagnitude to 0 at once.
  virtual void ResetInputAnimatorParameters() = 0;
};

// Reads the player's input axes for the character.
class CharacterInput : public Component {
 public:
  std::string horizontalInput = "Horizontal";  // the input axis names it reads
  std::string verticalInput = "Vertical";

  // The CharacterMotor and Animator on its object (may be empty).
  virtual Ref<CharacterMotor> motor() const = 0;
  virtual Ref<Animator> animator() const = 0;
  // The input axes of its names, in [-1, 1].
  virtual float horizontal() const = 0;
  virtual float vertical() const = 0;
  // The player's camera controls (none yet).
  virtual void CameraInput() = 0;
};

// An object the character can push from its push points.
class PushableObject : public Component {
 public:
  bool blocked = false;   // it cannot be pushed now
  bool stopping = false;  // coming to a stop: its push points cannot be used
  Event onEnterPushMode{"onEnterPushMode"};
  Event onLeavePushMode{"onLeavePushMode"};
  Event onStartMove{"onStartMove"};
  Event onStopMove{"onStopMove"};
  Event onSpeedChanged{"onSpeedChanged"};  // carries the speed

  virtual Ref<RigidBody> body() const = 0;  // the RigidBody on its object (may be empty)
  // Raise onEnterPushMode and onLeavePushMode.
  virtual void EnterPushMode() = 0;
  virtual void LeavePushMode() = 0;
};

// A place beside a pushable object where the character takes hold of it.
class PushPoint : public Component {
 public:
  Ref<PushableObject> pushable;  // the object pushed from here
  bool inCenter = false;         // the character lines up with the point, not beside it
  // The directions the object may be pushed in from here.
  bool canPushForward = true;
  bool canPushBack = true;
  bool canPushLeft = true;
  bool canPushRight = true;
  Ref<SceneObject> handsReference;  // the hands' height and depth while pushing (may be empty)

  // It has a pushable with a body at a speed of exactly 0 that is not stopping.
  virtual bool canUse() const = 0;
  // The permission flag, and the pushable exists and is not blocked.
  virtual bool forward() const = 0;
  virtual bool back() const = 0;
  virtual bool left() const = 0;
  virtual bool right() const = 0;
  // The pushable object's position (its own position without one).
  virtual Vec3 targetBodyPosition() const = 0;
  // The BoxCollider on its object (may be empty).
  virtual Ref<BoxCollider> box() const = 0;
};

// Poses one hand of an animator toward a world point.
class HandIK {
 public:
  // Poses `goal` of `animator`; an empty animator makes every call do nothing.
  HandIK(Ref<Animator> animator, AvatarIKGoal goal) : animator_(animator), goal_(goal) {}
  // Clamped to [0, 1].
  void setWeight(float weight) {
    if (animator_) animator_->setIKPositionWeight(goal_, std::clamp(weight, 0.0f, 1.0f));
  }
  // The world point the hand reaches for.
  void setTarget(Vec3 target) {
    if (animator_) animator_->setIKPosition(goal_, target);
  }
  // The goal's hand bone (may be empty).
  Ref<SceneObject> endBone() const { return animator_ ? animator_->handBone(goal_) : Ref<SceneObject>(); }

 private:
  Ref<Animator> animator_;
  AvatarIKGoal goal_;
};

}  // namespace host
