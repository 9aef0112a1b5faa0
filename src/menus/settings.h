#pragma once
// The music and effects volumes: two sliders tied to two exposed mixer
// parameters, both kept in the preference store. Each store key and its
// mixer parameter share one name.
#include "host/audio.h"
#include "host/component.h"
#include "host/registry.h"
#include "host/ui.h"

namespace menus {

class Settings : public host::SceneScript {
 public:
  static constexpr const char* kMusic = "Music";
  static constexpr const char* kSfx = "SFX";

  host::Ref<host::AudioMixer> volMusic;
  host::Ref<host::Slider> MusicSlider;
  host::Ref<host::AudioMixer> volSfx;
  host::Ref<host::Slider> SfxSlider;

  // Music is loaded once.
  void onFirstFrame() override { load(*MusicSlider, volMusic, kMusic); }

  // Effects are reloaded every frame, so the stored value wins over anything
  // else that moves that slider or parameter.
  void onFrame() override { load(*SfxSlider, volSfx, kSfx); }

  void ChangeVolMusic(float volume) { store(volMusic, kMusic, volume); }
  void ChangeVolSfx(float volume) { store(volSfx, kSfx, volume); }

  static void describe(host::ScriptRegistry& r) {
    r.add<Settings>("Settings")
        .field("volMusic", &Settings::volMusic)
        .field("MusicSlider", &Settings::MusicSlider)
        .field("volSfx", &Settings::volSfx)
        .field("SfxSlider", &Settings::SfxSlider)
        .command("ChangeVolMusic", &Settings::ChangeVolMusic)
        .command("ChangeVolSfx", &Settings::ChangeVolSfx);
  }

 private:
  // Setting the slider may run its change command, which stores the value
  // before the mixer reads the store back.
  void load(host::Slider& slider, const host::Ref<host::AudioMixer>& mixer, const char* key) {
    slider.setValue(prefs().getFloat(key, 1.0f));
    mixer->setFloat(key, prefs().getFloat(key));
  }

  void store(const host::Ref<host::AudioMixer>& mixer, const char* key, float volume) {
    prefs().setFloat(key, volume);
    mixer->setFloat(key, prefs().getFloat(key));
  }
};

}  // namespace menus
