#pragma once
// A particle effect placed by scene data. It plays from the start whenever
// its object becomes active in the hierarchy and stops, cleared, when it
// becomes inactive; its age is scaled game time, so it stands still while
// the time scale is 0. It never removes or deactivates its object.
#include "host/component.h"

namespace host {

// Emits particles for `duration` seconds, each living `lifetime` seconds.
class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // seconds of emission
  float lifetime = 1.0f;  // seconds a particle lives
  bool looping = false;  // emits again and again, alive until stopped
  Vec4 startColor{1.0f, 0.75f, 0.3f, 1.0f};  // each particle's colour at its birth; it fades out over its life
  float startSize = 0.25f;  // units across
  float startSpeed = 2.0f;  // units per second, outward from the object

  // Starts from the beginning.
  void play() {
    playing_ = true;
    startedAt_ = host().time->gameTime();
  }
  // Stops emitting and clears every particle.
  void stop() { playing_ = false; }
  // Seconds of game time since the start.
  float age() const { return playing_ ? host().time->gameTime() - startedAt_ : 0.0f; }
  // Emitting or with live particles: looping, or within duration + lifetime of its start.
  bool isAlive() const { return playing_ && (looping || age() < duration + lifetime); }
  // The same test, true when this system or any active one below it passes it.
  bool isAliveWithChildren() const {
    for (const auto& system : object().componentsInChildren<ParticleSystem>())
      if (system->isAlive()) return true;
    return false;
  }

 private:
  bool playing_ = false;
  float startedAt_ = 0.0f;
};

}  // namespace host
