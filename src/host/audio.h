#pragma once
// Audio as scripts see it: mixers with exposed float parameters, clips, and
// sources that play clips once.
#include <string>
#include <vector>

#include "host/asset.h"
#include "host/component.h"

namespace host {

// A mixer asset of the project. Setting a parameter the mixer does not
// expose does nothing.
class AudioMixer : public Asset {
 public:
  virtual void setFloat(std::string_view parameter, float value) = 0;
  virtual bool getFloat(std::string_view parameter, float& value) const = 0;
};

// A sound asset of the project.
class AudioClip : public Asset {};

template <>
struct AssetKind<AudioMixer> {
  static constexpr const char* member = "mixers";
};
template <>
struct AssetKind<AudioClip> {
  static constexpr const char* member = "clips";
};

class AudioSource : public Component {
 public:
  float volume = 1.0f;
  void playOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f) {
    if (clip) played.push_back(clip->name());
    (void)volumeScale;
  }
  // Every clip played, in order (the engine reads and clears it for checks).
  std::vector<std::string> played;
};

}  // namespace host
