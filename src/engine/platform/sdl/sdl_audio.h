#pragma once
// Sound for the play window: WAV clips mixed in software and played through
// SDL's audio device.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/audio.h"

namespace engine {

// Interleaved stereo samples from -1 to 1.
using Samples = std::vector<float>;

// Clips playing at once, summed into the output.
class VoiceMixer {
 public:
  void add(std::shared_ptr<const Samples> samples, float gain);
  // Fills `frames` stereo frames; voices that end are dropped.
  void mix(float* out, size_t frames);
  size_t playing() const { return voices_.size(); }

 private:
  struct Voice {
    std::shared_ptr<const Samples> samples;
    size_t at = 0;
    float gain = 1;
  };
  std::vector<Voice> voices_;
};

// Reads a WAV file as stereo floats at `rate` frames a second; empty with
// `error` naming the file and the reason when it cannot.
Samples readWav(const std::filesystem::path& file, int rate, std::string& error);

class SdlAudio final : public host::AudioOutput {
 public:
  // Null, with `error` saying why, when there is no audio device. Clip files
  // are relative to `projectDir`; `report` gets one error line per clip
  // that cannot be played.
  static std::unique_ptr<SdlAudio> open(std::filesystem::path projectDir, std::function<void(const std::string&)> report,
                                        std::string& error);
  ~SdlAudio() override;
  void play(const host::AudioClip& clip, float gain) override;

 private:
  SdlAudio() = default;
  static void fill(void* self, unsigned char* stream, int bytes);
  std::filesystem::path projectDir_;
  std::function<void(const std::string&)> report_;
  uint32_t device_ = 0;
  int rate_ = 44100;
  std::map<std::string, std::shared_ptr<const Samples>> clips_;  // by file; null: could not be read
  std::mutex mutex_;  // the device's callback runs on SDL's audio thread
  VoiceMixer mixer_;
};

}  // namespace engine
