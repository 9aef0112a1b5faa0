// Volumes: sliders and mixer parameters loaded from the store, the music
// once and the effects every frame, and each slider move stored at once.
#include "menus_fixture.h"

namespace menustest {
namespace {

using Volumes = MenusFixture;

constexpr float kUnset = -1.0f;

struct Setup {
  bool bound = true;  // the sliders' change events run the Settings commands
  const char* musicMixer = "MusicMix";
  const char* sfxMixer = "FxMix";
};

// "Audio" holds Settings; the sliders sit on Canvas/Music and Canvas/Sfx.
void startVolumes(Volumes& f, Setup s = {}) {
  f.assets = {{"mixers",
               {{"MusicMix", {{"parameters", {{"Music", -80}, {"SFX", -80}}}}},
                {"FxMix", {{"parameters", {{"Music", -80}, {"SFX", -80}}}}},
                {"Bare", {{"parameters", nlohmann::json::object()}}}}}};
  const auto slider = [&](const char* name, const char* command) {
    nlohmann::json fields = nlohmann::json::object();
    if (s.bound) fields["onValueChanged"] = {{"target", f.ref("Audio", "Settings")}, {"command", command}};
    return f.object(name, {f.component("Slider", fields)});
  };
  auto canvas = f.object("Canvas", {f.component("Canvas")},
                         {slider("Music", "ChangeVolMusic"), slider("Sfx", "ChangeVolSfx")});
  auto audio = f.object("Audio", {f.component("Settings", {{"volMusic", s.musicMixer},
                                                           {"MusicSlider", f.ref("Canvas/Music", "Slider")},
                                                           {"volSfx", s.sfxMixer},
                                                           {"SfxSlider", f.ref("Canvas/Sfx", "Slider")}})});
  f.start({f.scene("Options", {canvas, audio})});
}

float mixerValue(Volumes& f, const char* mixer, const char* parameter) {
  float v = kUnset;
  EXPECT_TRUE(f.world->assets().mixer(mixer)->getFloat(parameter, v)) << mixer << "." << parameter;
  return v;
}
float storedFloat(Volumes& f, const char* key) {
  auto it = f.prefs.values.find(key);
  return it == f.prefs.values.end() ? kUnset : std::get<float>(it->second);
}
host::Slider& slider(Volumes& f, const char* name) { return f.script<host::Slider>(std::string("Canvas/") + name); }

TEST_F(Volumes, FirstFrameLoadsSlidersAndMixersFromTheStore) {
  struct Case {
    const char* name;
    bool bound;
    float storedMusic, storedSfx;  // kUnset: absent
    float slidersShow;             // both sliders (the stored values are equal where set)
    float storeHolds;              // both keys afterwards
    float mixersGet;               // MusicMix.Music and FxMix.SFX
  };
  const Case cases[] = {
      // The slider's own change event stores 1.0 before the mixer reads the store back.
      {"empty store, sliders bound", true, kUnset, kUnset, 1.0f, 1.0f, 1.0f},
      // Without the event the mixer reads the absent key as 0.
      {"empty store, sliders not bound", false, kUnset, kUnset, 1.0f, kUnset, 0.0f},
      {"stored volumes", true, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
      {"stored volumes, not bound", false, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.values.clear();
    if (c.storedMusic != kUnset) prefs.setFloat("Music", c.storedMusic);
    if (c.storedSfx != kUnset) prefs.setFloat("SFX", c.storedSfx);
    startVolumes(*this, {.bound = c.bound});
    frames(1);
    EXPECT_EQ(slider(*this, "Music").value, c.slidersShow);
    EXPECT_EQ(slider(*this, "Sfx").value, c.slidersShow);
    EXPECT_EQ(storedFloat(*this, "Music"), c.storeHolds);
    EXPECT_EQ(storedFloat(*this, "SFX"), c.storeHolds);
    EXPECT_EQ(mixerValue(*this, "MusicMix", "Music"), c.mixersGet);
    EXPECT_EQ(mixerValue(*this, "FxMix", "SFX"), c.mixersGet);
    EXPECT_EQ(mixerValue(*this, "MusicMix", "SFX"), -80.0f) << "each parameter goes to its own mixer";
    EXPECT_EQ(mixerValue(*this, "FxMix", "Music"), -80.0f);
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(Volumes, MovingTheEffectsSliderStoresAndAppliesAtOnceAndKeeps) {
  startVolumes(*this);
  frames(1);
  slider(*this, "Sfx").setValue(0.25f);
  EXPECT_EQ(storedFloat(*this, "SFX"), 0.25f);
  EXPECT_EQ(mixerValue(*this, "FxMix", "SFX"), 0.25f);
  frames(3);
  EXPECT_EQ(slider(*this, "Sfx").value, 0.25f);
  EXPECT_EQ(mixerValue(*this, "FxMix", "SFX"), 0.25f);

  slider(*this, "Music").setValue(0.75f);
  EXPECT_EQ(storedFloat(*this, "Music"), 0.75f);
  EXPECT_EQ(mixerValue(*this, "MusicMix", "Music"), 0.75f);
}

TEST_F(Volumes, TheStoredEffectsVolumeWinsEveryFrameTheMusicOnlyOnce) {
  startVolumes(*this, {.bound = false});
  frames(1);
  prefs.setFloat("SFX", 0.6f);
  prefs.setFloat("Music", 0.6f);
  world->assets().mixer("FxMix")->setFloat("SFX", 0.9f);
  frames(1);
  EXPECT_EQ(slider(*this, "Sfx").value, 0.6f);
  EXPECT_EQ(mixerValue(*this, "FxMix", "SFX"), 0.6f);
  EXPECT_EQ(slider(*this, "Music").value, 1.0f) << "the music slider was loaded on the first frame only";
  EXPECT_EQ(mixerValue(*this, "MusicMix", "Music"), 0.0f);
}

TEST_F(Volumes, OneMixerForBothAndAMixerWithoutTheParameters) {
  prefs.setFloat("Music", 0.3f);
  prefs.setFloat("SFX", 0.5f);
  startVolumes(*this, {.musicMixer = "MusicMix", .sfxMixer = "MusicMix"});
  frames(1);
  EXPECT_EQ(mixerValue(*this, "MusicMix", "Music"), 0.3f);
  EXPECT_EQ(mixerValue(*this, "MusicMix", "SFX"), 0.5f);

  startVolumes(*this, {.musicMixer = "Bare", .sfxMixer = "Bare"});
  frames(2);
  slider(*this, "Sfx").setValue(0.1f);
  EXPECT_EQ(storedFloat(*this, "SFX"), 0.1f);
  float ignored = 0;
  EXPECT_FALSE(world->assets().mixer("Bare")->getFloat("SFX", ignored));
  EXPECT_TRUE(lines().empty()) << "ignored without a word";
}

}  // namespace
}  // namespace menustest
