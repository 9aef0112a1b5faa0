/*
 * Registers the four character components with the script registry under names without the Engine
 * prefix, each with its fields and, for the pushable object, its events. The member pointers name
 * the host's base classes, so the engine classes' private state, such as the motor's fed_, stays
 * out of the lists.
 */
#include "engine/kits/character/character_registration.h"

#include "engine/kits/character/character_kit.h"

namespace engine {

void registerCharacterComponents(host::ScriptRegistry& registry) {
  registry.add<EngineCharacterInput>("CharacterInput", false)
      .field("horizontalInput", &host::CharacterInput::horizontalInput)
      .field("verticalInput", &host::CharacterInput::verticalInput);
  // Settings such as walkSpeed stand beside values that a running step overwrites, such as
  // moveDirection and inputMagnitude. A value set in input takes effect only without an enabled
  // CharacterInput, since readInput() replaces it otherwise.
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
  // Push points read both flags: blocked closes all four directions, and stopping makes canUse()
  // false.
  registry.add<EnginePushableObject>("PushableObject", false)
      .field("blocked", &host::PushableObject::blocked)
      .field("stopping", &host::PushableObject::stopping)
      .event("onEnterPushMode", &host::PushableObject::onEnterPushMode)
      .event("onLeavePushMode", &host::PushableObject::onLeavePushMode)
      .event("onStartMove", &host::PushableObject::onStartMove)
      .event("onStopMove", &host::PushableObject::onStopMove)
      .event("onSpeedChanged", &host::PushableObject::onSpeedChanged, host::FieldKind::Float);
  // While pushable is empty, canUse() and the four directions are false whatever the canPush flags
  // say.
  registry.add<EnginePushPoint>("PushPoint", false)
      .field("pushable", &host::PushPoint::pushable)
      .field("inCenter", &host::PushPoint::inCenter)
      .field("canPushForward", &host::PushPoint::canPushForward)
      .field("canPushBack", &host::PushPoint::canPushBack)
      .field("canPushLeft", &host::PushPoint::canPushLeft)
      .field("canPushRight", &host::PushPoint::canPushRight)
      .field("handsReference", &host::PushPoint::handsReference);
}

}  // namespace engine
