// Sound for the play window: reading WAV clips and mixing the ones that play.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl/sdl_audio.h"
#include "support/temp_dir.h"

namespace {

// A mono 16-bit WAV file of `count` samples of `value` at `rate`.
void writeWav(const std::filesystem::path& file, int rate, int16_t value, uint32_t count) {
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + count * 2);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(count * 2);
  for (uint32_t i = 0; i < count; ++i) u16(static_cast<uint16_t>(value));
}

TEST(Audio, AWavFileIsReadAsStereoAtTheDevicesRate) {
  testsupport::TempDir dir;
  writeWav(dir.path() / "beep.wav", 22050, 16384, 1000);
  std::string error;
  const engine::Samples s = engine::readWav(dir.path() / "beep.wav", 44100, error);
  EXPECT_EQ(error, "");
  EXPECT_NEAR(static_cast<double>(s.size()), 4000, 40);  // twice the frames, two channels each
  ASSERT_GT(s.size(), 1000u);
  EXPECT_NEAR(s[1000], 0.5f, 0.01f);
  EXPECT_NEAR(s[1001], 0.5f, 0.01f);
}

TEST(Audio, AMissingOrBrokenFileIsAnErrorNamingIt) {
  testsupport::TempDir dir;
  std::ofstream(dir.path() / "noise.wav") << "not a sound";
  for (const char* name : {"missing.wav", "noise.wav"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_TRUE(engine::readWav(dir.path() / name, 44100, error).empty());
    EXPECT_THAT(error, ::testing::HasSubstr("cannot read the sound " + (dir.path() / name).string()));
  }
}

TEST(Audio, VoicesAreSummedAtTheirGainsAndDroppedWhenDone) {
  engine::VoiceMixer mixer;
  mixer.add(std::make_shared<engine::Samples>(engine::Samples(4, 0.5f)), 1.0f);   // two frames
  mixer.add(std::make_shared<engine::Samples>(engine::Samples(8, 0.5f)), 0.5f);   // four frames
  mixer.add(std::make_shared<engine::Samples>(engine::Samples(8, 1.0f)), 0.0f);   // silent: not kept
  float out[6];
  mixer.mix(out, 3);
  EXPECT_THAT(out, ::testing::ElementsAre(0.75f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f));
  EXPECT_EQ(mixer.playing(), 1u);
  mixer.add(std::make_shared<engine::Samples>(engine::Samples(2, 0.9f)), 1.0f);
  mixer.mix(out, 3);
  EXPECT_THAT(out, ::testing::ElementsAre(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f));  // 1.15 is clipped to 1
  EXPECT_EQ(mixer.playing(), 0u);
}

}  // namespace
