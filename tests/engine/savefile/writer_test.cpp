// The writer's layout, byte for byte, and what it writes reads back.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cstring>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/player_writer.h"
#include "engine/savefile/stream_reader.h"

namespace engine::nrbf_test {
namespace {

// "0c 02000000" -> bytes; spaces are ignored.
std::vector<uint8_t> hex(std::string_view digits) {
  std::vector<uint8_t> out;
  std::string pair;
  for (char c : digits) {
    if (c == ' ') continue;
    pair += c;
    if (pair.size() == 2) {
      out.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
      pair.clear();
    }
  }
  return out;
}

std::vector<uint8_t> ascii(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PlayerWriterTest, LaysOutOneRecordExactly) {
  host::PlayerRecord record;
  record.level = 7;
  record.position = {1.5f, -2.0f, 0.25f};
  // clang-format off
  const std::vector<uint8_t> expected = concat({
      hex("00 01000000 ffffffff 01000000 00000000"),  // header: root 1, header id -1, version 1.0
      hex("0c 02000000 0b"), ascii("EightWorlds"),    // library 2
      hex("0c 03000000 10"), ascii("EightWorlds.Text"),  // library 3, for the label type
      hex("05 01000000 0a"), ascii("PlayerData"),     // class with members and types, object 1
      hex("03000000"),                                // three members
      hex("05"), ascii("level"), hex("05"), ascii("score"), hex("08"), ascii("position"),
      hex("00 04 07"),                                // Primitive, Class, PrimitiveArray
      hex("08"),                                      // level: Int32
      hex("09"), ascii("TextLabel"), hex("03000000"),  // score: TextLabel in library 3
      hex("0b"),                                      // position: Single[]
      hex("02000000"),                                // the class lives in library 2
      hex("07000000"),                                // level 7
      hex("0a"),                                      // score: null
      hex("09 04000000"),                             // position: reference to object 4
      hex("0f 04000000 03000000 0b"),                 // array 4 of three Singles
      hex("0000c03f 000000c0 0000803e"),              // 1.5, -2, 0.25
      hex("0b"),                                      // end
  });
  // clang-format on
  EXPECT_EQ(nrbf::writePlayerStream(record), expected);
}

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

TEST(PlayerWriterTest, WhatItWritesReadsBackBitForBit) {
  const host::PlayerRecord records[] = {
      {0, {0, 0, 0}},
      {INT32_MIN, {-0.0f, FLT_MAX, -FLT_MAX}},
      {INT32_MAX, {FLT_TRUE_MIN, FLT_MIN, 1e-40f}},  // denormals survive
      {-1, {123456.789f, -0.1f, 3.0e38f}},
  };
  for (const host::PlayerRecord& r : records) {
    SCOPED_TRACE(r.level);
    const nrbf::ReadResult read = nrbf::readStream(nrbf::writePlayerStream(r));
    ASSERT_TRUE(read.ok()) << read.error.describe();
    const nrbf::PlayerMatch m = nrbf::findPlayer(*read.stream);
    ASSERT_EQ(m.kind, nrbf::PlayerMatch::Kind::Player) << m.problem;
    EXPECT_EQ(m.record.level, r.level);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameBits(m.record.position[i], r.position[i])) << "axis " << i;
  }
}

}  // namespace
}  // namespace engine::nrbf_test
