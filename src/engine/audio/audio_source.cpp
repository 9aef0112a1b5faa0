#include "engine/audio/audio_source.h"

#include <algorithm>

namespace engine {

void EngineAudioSource::playOneShot(const host::Ref<host::AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  played.push_back(clip->name());
  host::AudioOutput* out = host().audio;
  if (!out) return;
  float level = 1.0f;
  if (mixer && !mixerParameter.empty() && !mixer->getFloat(mixerParameter, level)) level = 1.0f;
  out->play(*clip, std::max(0.0f, volume * volumeScale * std::clamp(level, 0.0f, 1.0f)));
}

}  // namespace engine
