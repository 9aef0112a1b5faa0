#include "engine/audio/audio_registration.h"

#include "engine/audio/audio_source.h"
#include "host/audio.h"

namespace engine {

void registerAudioComponents(host::ScriptRegistry& registry) {
  registry.add<EngineAudioSource>("AudioSource", false)
      .field("volume", &host::AudioSource::volume)
      .field("mixer", &host::AudioSource::mixer)
      .field("mixerParameter", &host::AudioSource::mixerParameter);
}

}  // namespace engine
