#pragma once
// The engine's audio source: mixes a clip's gain from the source's volume
// and its mixer's level and hands it to the run's speaker.
#include "host/audio.h"

namespace engine {

class EngineAudioSource final : public host::AudioSource {
 public:
  void playOneShot(const host::Ref<host::AudioClip>& clip, float volumeScale) override;
};

}  // namespace engine
