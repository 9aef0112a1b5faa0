#pragma once
// A particle effect placed by scene data.
#include "host/component.h"

namespace host {

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // seconds of emission
  float lifetime = 1.0f;  // seconds a particle lives
  bool looping = false;
};

}  // namespace host
