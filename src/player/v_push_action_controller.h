#pragma once
// Lets the character grab a pushable object at one of its push points, push
// and pull it along the ground, and let go. While the action runs the
// character kit's own input and motor are switched off and this script
// drives the character, the object and the hands.
//
// Phases: searching, entering (StartPushAndPull walks the character into
// place), pushing (the animator-move handler moves object and character),
// releasing (StopPushAndPull, done at the end of the frame).
#include <optional>

#include "host/animation.h"
#include "host/character.h"
#include "host/component.h"
#include "host/input_binding.h"
#include "host/registry.h"

namespace player {

class vPushActionController : public host::SceneScript {
 public:
  host::InputBinding startPushPullInput{"E", "A", "A"};
  host::Vec2 movementSpeed{1, 1};  // only y is read
  float minMovementMagnitude = 0.1f;
  float animAcceleration = 8.0f;
  bool useLeftHandIK = true;
  bool useRightHandIK = true;
  float strength = 1.0f;
  host::Ref<host::AnimationCurve> enterCurve;  // entry progress to entry weight; none reads 0
  int32_t pushpullLayer = 0;                   // a layer mask; 0 finds nothing
  float breakActionDistance = 0.25f;
  float enterPositionSpeed = 0.1f;
  float handForwardOffset = 0.0f;
  float handSideOffset = 0.0f;
  float handSpaceDistanceX = 0.25f;
  float distanceBetweenObject = 0.5f;
  host::Event onStart{"onStart"};
  host::Event onFinish{"onFinish"};
  host::Event onFindObject{"onFindObject"};
  host::Event onLostObject{"onLostObject"};

  // Overridable steps, in slot order.
  void onFirstFrame() override;
  virtual host::ResumableRoutine StartPushAndPull();
  virtual host::Vec3 GetCharacterTargetPoisiton();
  virtual host::ResumableRoutine StopPushAndPull(bool playAnimation);
  virtual void CheckBreakActionConditions();
  void onPhysicsStep() override;
  void onAfterFrame() override;
  virtual void UpdateIK();
  void onAnimatorMove() override;
  virtual void MoveObject();
  virtual void MoveCharacter();
  virtual host::Vec3 GetCharacterPosition();
  void onCollisionStay(host::Collision& collision) override;

  // Registers class T (this one or a class derived from it) under `name`,
  // with the settings as fields and the state as read-only members.
  template <class T>
  static void describe(host::ScriptRegistry& registry, std::string name);

 protected:
  bool isPushingPulling = false;
  host::RaycastHit hit;
  host::Ref<host::SceneObject> cameraTransform;  // the main camera's object
  host::Vec3 startDirection{0, 0, 0};
  host::Vec3 startLocalPosition{0, 0, 0};
  std::optional<host::HandIK> leftHand;
  std::optional<host::HandIK> rightHand;
  float weight = 0.0f;
  float startDistance = 0.0f;
  bool isStarted = false;
  bool isStoping = false;
  bool isMoving = false;
  float inputVertical = 0.0f;
  float inputHorizontal = 0.0f;
  float inputWeight = 0.0f;
  bool canUpdateIK = false;
  host::Vec3 directionScale{0, 0, 0};
  host::Vec3 lastBodyPosition{0, 0, 0};
  host::Ref<host::CharacterInput> tpInput;
  bool isCollidingLeft = false;
  bool isCollidingRight = false;
  bool isCollidingBack = false;
  host::Ref<host::PushPoint> pushPoint;

 private:
  host::Ref<host::CharacterMotor> motor() const;
  host::Ref<host::Animator> animator() const;
  host::Ref<host::RigidBody> objectBody() const;
  void setInputFloatsToZero();
  void losePushPoint();
  // Advances the entry progress and places the character between a and b.
  void advanceEntry(float& progress, host::Vec3 a, host::Vec3 b, host::Quat ra, host::Quat rb);
};

template <class T>
void vPushActionController::describe(host::ScriptRegistry& registry, std::string name) {
  using C = vPushActionController;
  registry.add<T>(std::move(name))
      .field("startPushPullInput", &C::startPushPullInput)
      .field("movementSpeed", &C::movementSpeed)
      .field("minMovementMagnitude", &C::minMovementMagnitude)
      .field("animAcceleration", &C::animAcceleration)
      .field("useLeftHandIK", &C::useLeftHandIK)
      .field("useRightHandIK", &C::useRightHandIK)
      .field("strength", &C::strength)
      .field("enterCurve", &C::enterCurve)
      .field("pushpullLayer", &C::pushpullLayer)
      .field("breakActionDistance", &C::breakActionDistance)
      .field("enterPositionSpeed", &C::enterPositionSpeed)
      .field("handForwardOffset", &C::handForwardOffset)
      .field("handSideOffset", &C::handSideOffset)
      .field("handSpaceDistanceX", &C::handSpaceDistanceX)
      .field("distanceBetweenObject", &C::distanceBetweenObject)
      .event("onStart", &C::onStart)
      .event("onFinish", &C::onFinish)
      .event("onFindObject", &C::onFindObject)
      .event("onLostObject", &C::onLostObject)
      .state("isPushingPulling", &C::isPushingPulling)
      .state("cameraTransform", &C::cameraTransform)
      .state("startDirection", &C::startDirection)
      .state("startLocalPosition", &C::startLocalPosition)
      .state("weight", &C::weight)
      .state("startDistance", &C::startDistance)
      .state("isStarted", &C::isStarted)
      .state("isStoping", &C::isStoping)
      .state("isMoving", &C::isMoving)
      .state("inputVertical", &C::inputVertical)
      .state("inputHorizontal", &C::inputHorizontal)
      .state("inputWeight", &C::inputWeight)
      .state("canUpdateIK", &C::canUpdateIK)
      .state("directionScale", &C::directionScale)
      .state("lastBodyPosition", &C::lastBodyPosition)
      .state("tpInput", &C::tpInput)
      .state("isCollidingLeft", &C::isCollidingLeft)
      .state("isCollidingRight", &C::isCollidingRight)
      .state("isCollidingBack", &C::isCollidingBack)
      .state("pushPoint", &C::pushPoint);
}

}  // namespace player
