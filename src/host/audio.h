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
  // False, `value` untouched, for a parameter the mixer does not expose.
  virtual bool getFloat(std::string_view parameter, float& value) const = 0;
};

// A sound asset of the project.
class AudioClip : public Asset {};

// Where clips are heard, when the run has a speaker (the play window).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays the clip once at `gain` (1: as recorded), mixed with what plays.
  virtual void play(const AudioClip& clip, float gain) = 0;
};

// The member of the project's `assets` each kind lives under.
template <>
struct AssetKind<AudioMixer> {
  static constexpr const char* member = "mixers";
};
template <>
struct AssetKind<AudioClip> {
  static constexpr const char* member = "clips";
};

// Plays clips once, each mixed at its own gain with what already plays.
class AudioSource : public Component {
 public:
  float volume = 1.0f;  // 0 to 1
  // The mixer's exposed parameter that scales this source (a level from 0 to
  // 1), when both are set; the source plays at `volume` alone otherwise.
  Ref<AudioMixer> mixer;
  std::string mixerParameter;  // the parameter's name
  // Plays the clip once at volume * volumeScale * the mixer's level, on the
  // run's AudioOutput if it has one; an empty clip plays nothing.
  virtual void playOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f) = 0;
  // Every clip played, in order (the engine reads and clears it for checks).
  std::vector<std::string> played;
};

}  // namespace host
