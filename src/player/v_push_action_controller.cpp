#include "player/v_push_action_controller.h"

#include <algorithm>
#include <cmath>

#include "host/physics.h"

namespace player {

namespace {

using host::Vec3;

const Vec3 kUp{0, 1, 0};
constexpr float kCollisionSideAngle = 20.0f;  // degrees
constexpr float kDampTime = 0.2f;             // seconds, for the animator's input floats

// The unit vector along `v`, or zero for a length of 1e-5 or less.
Vec3 normalizedOrZero(Vec3 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vec3(0, 0, 0);
}

// The unsigned angle between two vectors in degrees; 0 when either is (nearly) zero.
float angleBetween(Vec3 a, Vec3 b) {
  const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (lengths < 1e-15f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
host::Quat nlerp(host::Quat a, host::Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace

host::Ref<host::CharacterMotor> vPushActionController::motor() const {
  return tpInput ? tpInput->motor() : host::Ref<host::CharacterMotor>();
}

host::Ref<host::Animator> vPushActionController::animator() const {
  return tpInput ? tpInput->animator() : host::Ref<host::Animator>();
}

host::Ref<host::RigidBody> vPushActionController::objectBody() const {
  return pushPoint && pushPoint->pushable ? pushPoint->pushable->body() : host::Ref<host::RigidBody>();
}

void vPushActionController::setInputFloatsToZero() {
  if (auto a = animator()) {
    a->setFloat("InputHorizontal", 0);
    a->setFloat("InputVertical", 0);
    a->setFloat("InputMagnitude", 0);
  }
}

void vPushActionController::losePushPoint() {
  if (!pushPoint) return;
  pushPoint = {};
  raise(onLostObject);
}

void vPushActionController::onFirstFrame() {
  tpInput = object().component<host::CharacterInput>();
  if (auto camera = scenes().mainCamera()) cameraTransform = host::Ref<host::SceneObject>(&camera->object());
  leftHand.emplace(animator(), host::AvatarIKGoal::LeftHand);
  rightHand.emplace(animator(), host::AvatarIKGoal::RightHand);
}

void vPushActionController::onAfterFrame() {
  if (!tpInput) return;  // a character without the kit's input cannot run the action
  if (!tpInput->enabled() && isStarted && pushPoint) {
    if (isPushingPulling && startPushPullInput.buttonDown(input())) {
      startRoutine(StopPushAndPull(true));
      return;
    }
    UpdateIK();
    return;
  }

  const Vec3 origin = transform().position() + kUp * 0.5f;
  const Vec3 direction = normalizedOrZero(transform().forward());
  const bool found = direction != Vec3(0, 0, 0) && physics().raycast(origin, direction, 1.5f, pushpullLayer, hit);
  if (found && hit.collider) {
    if (auto point = hit.collider->object().component<host::PushPoint>()) {
      if (point != pushPoint && point->canUse()) {
        pushPoint = point;
        raise(onFindObject);
      }
    } else {
      losePushPoint();
    }
  } else {
    losePushPoint();
  }
  // No entry starts while a release is still finishing in this frame: its
  // last step would switch the kit back on in the middle of the entry.
  if (pushPoint && pushPoint->canUse() && !isStoping && startPushPullInput.buttonDown(input()))
    startRoutine(StartPushAndPull());
}

host::Vec3 vPushActionController::GetCharacterTargetPoisiton() {
  const host::Transform& point = pushPoint->transform();
  const Vec3 target = point.position() - transform().forward() * distanceBetweenObject;
  if (pushPoint->inCenter) return target;
  const Vec3 targetLocal = point.inverseTransformPoint(target);
  const Vec3 characterLocal = point.inverseTransformPoint(transform().position());
  return point.transformPoint({characterLocal.x, targetLocal.y, targetLocal.z});
}

void vPushActionController::advanceEntry(float& progress, Vec3 a, Vec3 b, host::Quat ra, host::Quat rb) {
  progress += enterPositionSpeed * time().frameDelta();
  weight = enterCurve ? enterCurve->evaluate(progress) : 0.0f;
  transform().setPosition(a + (b - a) * std::clamp(weight, 0.0f, 1.0f));
  transform().setRotation(nlerp(ra, rb, weight));
}

host::ResumableRoutine vPushActionController::StartPushAndPull() {
  raise(onStart);
  const auto m = motor();
  if (m) {
    if (auto body = m->body()) body->setVelocity({0, 0, 0});
    m->setEnabled(false);
  }
  tpInput->setEnabled(false);
  if (m) m->isJumping = false;
  setInputFloatsToZero();
  startDirection = normalizedOrZero({pushPoint->transform().forward().x, 0, pushPoint->transform().forward().z});
  isStarted = true;
  const Vec3 positionA = transform().position();
  Vec3 positionB = GetCharacterTargetPoisiton();
  positionB.y = positionA.y;
  const host::Quat rotationA = transform().rotation();
  const host::Quat rotationB = host::lookRotation(startDirection, kUp);
  if (auto a = animator()) a->play("StartPushAndPull");
  float _weight = 0.0f;
  advanceEntry(_weight, positionA, positionB, rotationA, rotationB);
  co_await host::next_frame();
  while (_weight < 1.0f) {
    advanceEntry(_weight, positionA, positionB, rotationA, rotationB);
    co_await host::next_frame();
  }
  if (!pushPoint) co_return;  // the push point went away during the entry
  lastBodyPosition = pushPoint->targetBodyPosition();
  startLocalPosition = pushPoint->transform().inverseTransformPoint(positionB);
  startDistance = glm::distance(transform().position(), pushPoint->transform().position());
  weight = 1.0f;
  transform().setPosition(positionB);
  transform().setRotation(rotationB);
  isPushingPulling = true;
  if (pushPoint->pushable) pushPoint->pushable->EnterPushMode();
}

host::ResumableRoutine vPushActionController::StopPushAndPull(bool playAnimation) {
  const auto pushable = pushPoint ? pushPoint->pushable : host::Ref<host::PushableObject>();
  if (isMoving) {
    if (pushable) raise(*pushable, pushable->onStopMove);
    isMoving = false;
  }
  isStarted = false;
  isStoping = true;
  if (pushable) {
    pushable->LeavePushMode();
    if (auto body = pushable->body()) body->setVelocity({0, 0, 0});
  }
  pushPoint = {};
  raise(onLostObject);
  setInputFloatsToZero();
  isPushingPulling = false;
  if (playAnimation)
    if (auto a = animator()) a->play("StopPushAndPull");
  co_await host::end_of_frame();

  weight = 0.0f;
  if (const auto m = motor()) {
    m->ResetInputAnimatorParameters();
    m->inputSmooth = Vec3(0, 0, 0);
    m->input = Vec3(0, 0, 0);
    m->inputMagnitude = 0.0f;
    m->StopCharacter();
    if (auto body = m->body()) body->setVelocity({0, 0, 0});
    m->moveDirection = Vec3(0, 0, 0);
  }
  setInputFloatsToZero();
  if (const auto m = motor()) m->setEnabled(true);
  if (tpInput) tpInput->setEnabled(true);
  raise(onFinish);
  isStoping = false;
}

void vPushActionController::CheckBreakActionConditions() {
  const auto m = motor();
  if (!m) return;
  const auto capsule = m->capsule();
  const float r = capsule ? capsule->radius : 0.0f;
  const float h = capsule ? capsule->height : 0.0f;
  const Vec3 p = transform().position();
  float d = 10.0f;
  host::RaycastHit& ground = m->groundHit;
  if (physics().raycast(p + Vec3(0, h * 0.5f, 0), -kUp, h * 0.5f + 10.0f, m->groundLayer, ground) && ground.collider &&
      !ground.collider->isTrigger)
    d = p.y - ground.point.y;
  if (m->groundCheckMethod == host::CharacterMotor::GroundCheckMethod::High && d >= m->groundMinDistance) {
    if (physics().sphereCast(p + kUp * r, r * 0.9f, -kUp, r + m->groundMaxDistance, m->groundLayer, ground) &&
        ground.collider && !ground.collider->isTrigger) {
      const Vec3 q = ground.point;
      // A line that misses leaves the record at the sphere's hit point.
      physics().lineCast(q + kUp * 0.1f, q - kUp * 0.15f, m->groundLayer, ground);
      d = std::min(d, p.y - ground.point.y);
    }
  }
  const bool grounded = d <= m->groundMaxDistance;
  if (grounded) {
    const Vec3 anchor = pushPoint ? pushPoint->transform().transformPoint(startLocalPosition) : p;
    if (glm::distance(p, anchor) <= breakActionDistance) return;
  } else {
    m->isGrounded = false;
    if (auto a = animator()) {
      a->setBool("IsGrounded", false);
      a->play("Falling");
    }
  }
  startRoutine(StopPushAndPull(grounded));
}

void vPushActionController::onPhysicsStep() { canUpdateIK = true; }

void vPushActionController::UpdateIK() {
  if (!canUpdateIK || !pushPoint || !leftHand || !rightHand) return;
  const host::Transform& self = transform();
  const auto heightOf = [&](const host::HandIK& hand) {
    const auto bone = hand.endBone();
    return bone ? self.inverseTransformPoint(bone->transform().position()).y : 0.0f;
  };
  const float ly = heightOf(*leftHand);
  const float ry = heightOf(*rightHand);
  const float xl = handSideOffset - handSpaceDistanceX;
  const float xr = handSideOffset + handSpaceDistanceX;
  Vec3 l, r;
  if (pushPoint->handsReference) {
    const Vec3 reference = self.inverseTransformPoint(pushPoint->handsReference->transform().position());
    l = self.transformPoint({xl, reference.y, reference.z});
    r = self.transformPoint({xr, reference.y, reference.z});
  } else {
    // Without a box the side points themselves are the targets.
    const auto box = pushPoint->box();
    l = self.transformPoint({xl, ly, 0});
    r = self.transformPoint({xr, ry, 0});
    if (box) {
      l = box->closestPoint(l);
      r = box->closestPoint(r);
    }
  }
  const Vec3 offset = pushPoint->transform().forward() * handForwardOffset;
  leftHand->setWeight(useLeftHandIK ? weight : 0.0f);
  leftHand->setTarget(l + offset);
  rightHand->setWeight(useRightHandIK ? weight : 0.0f);
  rightHand->setTarget(r + offset);
  canUpdateIK = false;
}

void vPushActionController::onAnimatorMove() {
  if (!tpInput || tpInput->enabled() || !isPushingPulling || !pushPoint || isStoping) return;
  tpInput->CameraInput();
  float h = inputHorizontal = tpInput->horizontal();
  float v = inputVertical = tpInput->vertical();
  // One axis only, then the dead zones.
  if (std::abs(h) > 0.5f) v = inputVertical = 0.0f;
  else if (std::abs(v) > 0.5f) h = inputHorizontal = 0.0f;
  if (std::abs(h) < 0.8f) h = inputHorizontal = 0.0f;
  if (std::abs(v) < 0.8f) {
    v = inputVertical = 0.0f;
    directionScale.x = h;
    directionScale.z = 0.0f;
  } else {
    directionScale.x = h;
    directionScale.z = v;
    if ((v > 0 && !pushPoint->forward()) || (v < 0 && (!pushPoint->back() || isCollidingBack))) {
      v = 0.0f;
      directionScale.z = 0.0f;
    }
  }
  if ((h > 0 && (!pushPoint->right() || isCollidingRight)) || (h < 0 && (!pushPoint->left() || isCollidingLeft))) {
    h = 0.0f;
    directionScale.x = 0.0f;
  }
  directionScale.y = 0.0f;
  const float target = glm::length(directionScale) > 0.1f ? 1.0f : 0.0f;
  inputWeight += (target - inputWeight) * std::clamp(time().frameDelta() * animAcceleration, 0.0f, 1.0f);

  MoveObject();
  MoveCharacter();
  if (pushPoint) lastBodyPosition = pushPoint->targetBodyPosition();
  CheckBreakActionConditions();
}

void vPushActionController::MoveObject() {
  const auto body = objectBody();
  if (!body) return;
  const auto& pushable = pushPoint->pushable;
  const Vec3 side = glm::angleAxis(glm::radians(90.0f), kUp) * startDirection;
  const float f = std::clamp(strength / body->mass, 0.0f, 1.0f);
  const Vec3 planar =
      f * (startDirection * directionScale.z + side * directionScale.x) * movementSpeed.y * inputWeight;
  body->setVelocity({planar.x, body->velocity().y * inputWeight, planar.z});

  const bool moving = glm::distance(pushPoint->targetBodyPosition(), lastBodyPosition) > 0.001f && inputWeight > 0;
  if (moving != isMoving) {
    isMoving = moving;
    if (moving) {
      raise(*pushable, pushable->onStartMove);
    } else {
      raise(*pushable, pushable->onSpeedChanged, 0.0f);
      raise(*pushable, pushable->onStopMove);
    }
  }
  if (isMoving) raise(*pushable, pushable->onSpeedChanged, std::min(glm::length(body->velocity()), 1.0f));
}

void vPushActionController::MoveCharacter() {
  const auto body = objectBody();
  const Vec3 objectVelocity = body ? body->velocity() : Vec3(0, 0, 0);
  const float s = glm::length(objectVelocity);
  const float m = s < minMovementMagnitude ? minMovementMagnitude : std::min(s, 1.0f);
  const float a = inputWeight * m;
  if (auto anim = animator()) {
    const float dt = time().frameDelta();
    anim->setFloat("InputVertical", isMoving ? a * inputVertical : 0.0f, kDampTime, dt);
    anim->setFloat("InputHorizontal", isMoving ? a * inputHorizontal : 0.0f, kDampTime, dt);
    anim->setFloat("InputMagnitude", glm::length(directionScale) <= 0.1f ? 1.0f : std::clamp(a, 0.0f, 1.0f), kDampTime,
                   time().fixedDelta());
  }
  if (const auto mo = motor())
    if (auto own = mo->body()) own->setVelocity(objectVelocity);
  const Vec3 e = GetCharacterPosition();
  const Vec3 p = transform().position();
  transform().setPosition(p + (e - p) * std::min(glm::length(directionScale), 1.0f));
  transform().setRotation(host::lookRotation(startDirection, kUp));
}

host::Vec3 vPushActionController::GetCharacterPosition() {
  const host::Transform& point = pushPoint->transform();
  const Vec3 target = point.position() - transform().forward() * distanceBetweenObject;
  const Vec3 targetLocal = point.inverseTransformPoint(target);
  const Vec3 w = point.transformPoint({startLocalPosition.x, targetLocal.y, targetLocal.z});
  return {w.x, transform().position().y, w.z};
}

void vPushActionController::onCollisionStay(host::Collision& collision) {
  bool right = false, left = false, back = false;
  const Vec3 r = transform().right();
  const Vec3 f = transform().forward();
  for (const host::ContactPoint& contact : collision.contacts) {
    right = right || angleBetween(-contact.normal, r) < kCollisionSideAngle;
    left = left || angleBetween(contact.normal, r) < kCollisionSideAngle;
    back = back || angleBetween(contact.normal, f) < kCollisionSideAngle;
  }
  isCollidingRight = right;
  isCollidingLeft = left;
  isCollidingBack = back;
}

}  // namespace player
