#include "host/audio.h"

#include <algorithm>

namespace host {

void AudioSource::playOneShot(const Ref<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  played.push_back(clip->name());
  AudioOutput* out = host().audio;
  if (!out) return;
  float level = 1.0f;
  if (mixer && !mixerParameter.empty() && !mixer->getFloat(mixerParameter, level)) level = 1.0f;
  out->play(*clip, std::max(0.0f, volume * volumeScale * std::clamp(level, 0.0f, 1.0f)));
}

}  // namespace host
