#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/io/input_file.h"

namespace engine {

void VoiceMixer::add(std::shared_ptr<const Samples> samples, float gain) {
  if (samples && !samples->empty() && gain > 0) voices_.push_back({std::move(samples), 0, gain});
}

void VoiceMixer::mix(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  for (Voice& v : voices_) {
    const size_t n = std::min(frames * 2, v.samples->size() - v.at);
    for (size_t i = 0; i < n; ++i) out[i] += (*v.samples)[v.at + i] * v.gain;
    v.at += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

Samples readWav(const std::filesystem::path& file, int rate, std::string& error) {
  SDL_AudioSpec source;
  Uint8* data = nullptr;
  Uint32 length = 0;
  const InputFile<std::string> bytes = readInputFile(file);
  if (!bytes.ok()) {
    error = "cannot read the sound " + file.string() + ": " + describeInputFailure(bytes.failure);
    return {};
  }
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.bytes.data(), static_cast<int>(bytes.bytes.size())), 1, &source, &data,
                      &length)) {
    error = "cannot read the sound " + file.string() + ": " + SDL_GetError();
    return {};
  }
  SDL_AudioCVT cvt;
  Samples out;
  if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, 2, rate) < 0) {
    error = "cannot convert the sound " + file.string() + ": " + SDL_GetError();
  } else {
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
      error = "cannot convert the sound " + file.string() + ": " + SDL_GetError();
    } else {
      out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
      std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    }
  }
  SDL_FreeWAV(data);
  return out;
}

std::unique_ptr<SdlAudio> SdlAudio::open(std::filesystem::path projectDir, std::function<void(const std::string&)> report,
                                         std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  a->projectDir_ = std::move(projectDir);
  a->report_ = std::move(report);
  SDL_AudioSpec want{}, got{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::fill;
  want.userdata = a.get();
  a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (a->device_ == 0) {
    error = std::string("no sound: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  a->rate_ = got.freq;
  SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
  auto& a = *static_cast<SdlAudio*>(self);
  std::lock_guard lock(a.mutex_);
  a.mixer_.mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudio::play(const host::AudioClip& clip, float gain) {
  const auto* engineClip = dynamic_cast<const EngineClip*>(&clip);
  if (!engineClip || engineClip->file().empty()) return;  // a clip without a file is silent
  auto [it, fresh] = clips_.try_emplace(engineClip->file());
  if (fresh) {
    std::string error;
    Samples samples = readWav(projectDir_ / engineClip->file(), rate_, error);
    if (error.empty()) it->second = std::make_shared<const Samples>(std::move(samples));
    else if (report_) report_(error + "; the clip " + clip.name() + " stays silent");
  }
  std::lock_guard lock(mutex_);
  mixer_.add(it->second, gain);
}

}  // namespace engine
