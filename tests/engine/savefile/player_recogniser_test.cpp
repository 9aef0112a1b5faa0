// Which roots are player records, and what makes one broken.
#include "engine/savefile/player_recogniser.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/savefile/stream_reader.h"
#include "stream_bytes.h"

namespace engine::nrbf_test {
namespace {

using Kind = nrbf::PlayerMatch::Kind;

// A class counts as a player record when the part of its name after the last '.' or '+' is exactly
// "PlayerData", case included: "Save+PlayerData" matches, "MyPlayerData" and "Game.PlayerData.X"
// do not. A name that fails gives Other rather than Broken.
TEST(PlayerRecogniserTest, ClassNamesThatArePlayerRecords) {
  struct Case {
    const char* name;
    bool player;
  };
  const Case cases[] = {
      {"PlayerData", true},      {"Game.PlayerData", true},    {"A.B.PlayerData", true},
      {"Save+PlayerData", true}, {"MyPlayerData", false},      {"PlayerData2", false},
      {"playerdata", false},     {"Game.PlayerData.X", false}, {"", false},
  };
  for (const Case& c : cases) {
    Bytes b;
    // The class record names libraries 2 and 3 and refers to object 4 for its position, so the
    // stream must define all three. Without them readStream would refuse it and the name would
    // never be judged.
    b.header().library(2, "G").library(3, "W").append(playerClass(1, c.name, 2, 3, 5, 4)).singles(4, {1, 2, 3}).end();
    const nrbf::ReadResult read = nrbf::readStream(b.data);
    ASSERT_TRUE(read.ok()) << read.error.describe();
    EXPECT_EQ(nrbf::findPlayer(*read.stream).kind, c.player ? Kind::Player : Kind::Other) << c.name;
  }
}

// A PlayerData root with members level and position as given: the level's
// type and bytes, the position's value record(s) after it.
Bytes player(uint8_t levelType, const Bytes& levelBytes, const Bytes& positionValue, const Bytes& after = {}) {
  Bytes b;
  b.header().library(2, "G");
  // Both member type codes come first, then the extra type byte that only the Primitive member
  // has, then the library id. Position is declared as a plain Object, so the reader accepts a
  // null, a string or any array there and leaves the judgement to findPlayer.
  b.classInfo(rt::ClassWithMembersAndTypes, 1, "PlayerData", {"level", "position"})
      .u8(bt::Primitive)
      .u8(bt::Object)
      .u8(levelType)
      .i32(2);
  // `after` holds the array when `positionValue` is only a reference to it; it stays empty when
  // the position is written in place.
  b.append(levelBytes).append(positionValue).append(after).end();
  return b;
}

// The value of `level` starts here, that of `position` after it.
constexpr size_t kLevelAt = 17 + 7 + 1 + 4 + 11 + 4 + 6 + 9 + 2 + 1 + 4;

TEST(PlayerRecogniserTest, BrokenPlayerRecordsSayWhereAndWhy) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Bytes bytes;
    size_t offset;
    const char* says;
  };
  const Bytes int32Level = Bytes{}.i32(1);
  // The level is a bare Int32 of four bytes, so the position's record starts at 66 + 4 = 70.
  const size_t positionAt = kLevelAt + 4;
  // A reference is five bytes, a type and an id, which puts the array record at 75. Its elements
  // start 10 bytes in for a primitive array (type, id, length, element type) and 9 bytes in for an
  // object array. The NaN is the second Single, hence 75 + 10 + 4 = 89.
  const size_t arrayAt = positionAt + 5;
  const Case cases[] = {
      {"two numbers", player(pt::Int32, int32Level, Bytes{}.ref(3), Bytes{}.singles(3, {1, 2})), arrayAt,
       "the player record's position holds 2 numbers, fewer than three"},
      {"no numbers", player(pt::Int32, int32Level, Bytes{}.ref(3), Bytes{}.singles(3, {})), arrayAt, "holds 0 numbers"},
      {"null position", player(pt::Int32, int32Level, Bytes{}.null()), positionAt,
       "the player record's position is null"},
      {"position is a string", player(pt::Int32, int32Level, Bytes{}.string(3, "1,2,3")), positionAt,
       "the player record's position is a string, not an array"},
      {"level is an Int64", player(pt::Int64, Bytes{}.i64(1), Bytes{}.ref(3), Bytes{}.singles(3, {1, 2, 3})), kLevelAt,
       "the player record's level is an Int64, not an Int32"},
      {"doubles, not singles",
       player(pt::Int32, int32Level, Bytes{}.ref(3),
              Bytes{}.u8(rt::ArraySinglePrimitive).i32(3).i32(3).u8(pt::Double).f64(1).f64(2).f64(3)),
       arrayAt + 10, "the player record's position element 0 is a Double, not a Single"},
      {"a NaN", player(pt::Int32, int32Level, Bytes{}.ref(3), Bytes{}.singles(3, {1, nan, 3})), arrayAt + 14,
       "the player record's position element 1 is not a finite number"},
      {"a 3 x 1 array",
       player(pt::Int32, int32Level, Bytes{}.ref(3),
              Bytes{}
                  .u8(rt::BinaryArray)
                  .i32(3)
                  .u8(2)
                  .i32(2)
                  .i32(3)
                  .i32(1)
                  .u8(bt::Primitive)
                  .u8(pt::Single)
                  .f32(1)
                  .f32(2)
                  .f32(3)),
       arrayAt, "an array of 2 dimensions"},
      {"boxed null element",
       player(pt::Int32, int32Level, Bytes{}.ref(3),
              Bytes{}.u8(rt::ArraySingleObject).i32(3).i32(3).null().typedInt32(1).typedInt32(2)),
       arrayAt + 9, "the player record's position element 0 is null, not a Single"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nrbf::ReadResult read = nrbf::readStream(c.bytes.data);
    // The streams here are well formed, so the reader must take them; the refusal has to come from
    // the recogniser.
    ASSERT_TRUE(read.ok()) << read.error.describe();
    const nrbf::PlayerMatch m = nrbf::findPlayer(*read.stream);
    ASSERT_EQ(m.kind, Kind::Broken);
    EXPECT_EQ(m.offset, c.offset) << m.problem;
    EXPECT_NE(m.problem.find(c.says), std::string::npos) << m.problem;
  }
}

TEST(PlayerRecogniserTest, MissingMembersMakeItBroken) {
  for (const char* present : {"level", "position"}) {
    Bytes b;
    b.header().classInfo(rt::SystemClassWithMembers, 1, "PlayerData", {present});
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address.
    if (present == std::string_view("level"))
      b.typedInt32(1);
    else
      b.ref(2).singles(2, {1, 2, 3});
    b.end();
    const nrbf::ReadResult read = nrbf::readStream(b.data);
    ASSERT_TRUE(read.ok()) << read.error.describe();
    const nrbf::PlayerMatch m = nrbf::findPlayer(*read.stream);
    EXPECT_EQ(m.kind, Kind::Broken) << present;
    // With no library record the class record directly follows the 17-byte header. A missing
    // member has no bytes of its own, so the fault is placed at the start of that record.
    EXPECT_EQ(m.offset, 17u);
    EXPECT_NE(m.problem.find("has no member"), std::string::npos) << m.problem;
  }
}

TEST(PlayerRecogniserTest, BoxedSinglesAndExtraNumbersAreAccepted) {
  // The array record announces four elements but carries none yet, and player() has already closed
  // the stream.
  Bytes b = player(pt::Int32, Bytes{}.i32(-3), Bytes{}.ref(3), Bytes{}.u8(rt::ArraySingleObject).i32(3).i32(4));
  b.data.pop_back();  // the end record; the elements follow
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) b.u8(rt::MemberPrimitiveTyped).u8(pt::Single).f32(f);
  b.end();
  const nrbf::ReadResult read = nrbf::readStream(b.data);
  ASSERT_TRUE(read.ok()) << read.error.describe();
  const nrbf::PlayerMatch m = nrbf::findPlayer(*read.stream);
  ASSERT_EQ(m.kind, Kind::Player) << m.problem;
  EXPECT_EQ(m.record.level, -3);
  // The position is the first three numbers; the fourth, 4.0, is dropped without complaint.
  EXPECT_EQ(m.record.position, host::Vec3(1, 2, 3));
}

}  // namespace
}  // namespace engine::nrbf_test
