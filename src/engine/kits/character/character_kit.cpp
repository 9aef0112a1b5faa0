#include "engine/kits/character/character_kit.h"

namespace engine {

void EngineCharacterMotor::StopCharacter() {
  if (auto b = body()) b->setVelocity({0, 0, 0});
}

void EngineCharacterMotor::ResetInputAnimatorParameters() {
  if (auto a = animator()) {
    a->setFloat("InputHorizontal", 0);
    a->setFloat("InputVertical", 0);
    a->setFloat("InputMagnitude", 0);
  }
}

bool EnginePushPoint::canUse() const {
  if (!pushable || pushable->stopping) return false;
  const auto body = pushable->body();
  return body && glm::length(body->velocity()) == 0.0f;
}

}  // namespace engine
