// Well-formed streams in the layouts other writers use: the reader takes
// each, and the recogniser finds the player record where there is one.
#include <gtest/gtest.h>

#include <functional>

#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/stream_reader.h"
#include "stream_bytes.h"

namespace engine::nrbf_test {
namespace {

using nrbf::Object;
using nrbf::PlayerMatch;
using nrbf::PrimitiveType;
using nrbf::Stream;
using nrbf::Value;

// One stream with the verdict findPlayer must give. `player` is compared only when a player is
// expected, and `check` may stay empty.
struct Layout {
  const char* name;
  Bytes bytes;
  PlayerMatch::Kind expected;
  host::PlayerRecord player;                           // when expected is Player
  std::function<void(const Stream&)> check = nullptr;  // more about the graph
};

// Looks up a member by name through the object's layout, whose names stand in the same order as
// the object's values. A failed lookup throws, which the test framework reports as a failure of
// the running test. The result refers into `s`, so the stream must outlive it.
const Value& member(const Stream& s, int32_t objectId, std::string_view name) {
  const Object* o = s.find(objectId);
  if (!o || o->kind != Object::Kind::Class) throw std::runtime_error("no class object " + std::to_string(objectId));
  const auto& names = s.layouts[o->layout].memberNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return o->values[i];
  throw std::runtime_error("no member " + std::string(name));
}

// Signed integers of the widths used here, Int16, Int32 and Int64, are all held as int64_t.
// std::get throws if the value holds another type, such as the uint64_t of a UInt64.
int64_t asInt(const Value& v) { return std::get<int64_t>(v.primitive.value); }

// Both tests below walk this list, so a new entry must be a complete stream that reads without
// error, and each of its shorter prefixes must fail.
std::vector<Layout> layouts() {
  std::vector<Layout> cases;

  cases.push_back({"full display names, label type in a second library",
                   otherWritersPlayer(12, 1.5f, 2.5f, -3.5f),
                   PlayerMatch::Kind::Player,
                   {12, {1.5f, 2.5f, -3.5f}}});

  {  // Members without types: every value is a record of its own.
    Bytes b;
    b.header(1).library(2, kFullLibrary);
    // This record type gives a library id but no member types, so the level comes as a boxed Int32
    // instead of four bare bytes. The extra member "score", null here, must not disturb the
    // recogniser.
    b.classInfo(rt::ClassWithMembers, 1, "PlayerData", {"level", "score", "position"}).i32(2);
    b.typedInt32(-5).null().ref(3);
    b.singles(3, {4, 5, 6}).end();
    cases.push_back({"ClassWithMembers without types", b, PlayerMatch::Kind::Player, {-5, {4, 5, 6}}});
  }
  {  // The array written in place, and a nested-class name.
    Bytes b;
    b.header(1).library(2, "Game");
    // Type codes and extra type bytes follow the order of the members, so the position's come
    // first in both groups. The 2 that closes the chain is the library id.
    b.classInfo(rt::ClassWithMembersAndTypes, 1, "Game.SaveSystem+PlayerData", {"position", "level"})
        .u8(bt::PrimitiveArray)
        .u8(bt::Primitive)
        .u8(pt::Single)
        .u8(pt::Int32)
        .i32(2);
    // The array record itself is the value of "position"; the bare 3 after it is the level.
    b.singles(3, {7, 8, 9}).i32(3).end();
    cases.push_back({"array in place, members reordered", b, PlayerMatch::Kind::Player, {3, {7, 8, 9}}});
  }
  {  // The root comes after another object; the array long after the reference.
    Bytes b;
    b.header(5).library(2, kFullLibrary).library(3, kFullUiLibrary);
    b.string(4, "written first");
    b.append(playerClass(5, "PlayerData", 2, 3, 40, 9));
    b.string(6, "between");
    b.singles(9, {0.5f, 0.25f, 0.125f}).end();
    cases.push_back(
        {"forward references", b, PlayerMatch::Kind::Player, {40, {0.5f, 0.25f, 0.125f}}, [](const Stream& s) {
           // The member keeps its nature as a reference even though its target is defined later in
           // the stream.
           EXPECT_TRUE(member(s, 5, "position").byReference);
           // The top level holds string 4, the player 5, string 6 and array 9; library records are
           // not counted.
           EXPECT_EQ(s.topLevel.size(), 4u);
         }});
  }
  {  // ClassWithId: a second object reuses the first one's metadata.
    Bytes b;
    b.header(5).library(2, kFullLibrary).library(3, kFullUiLibrary);
    b.append(playerClass(1, "PlayerData", 2, 3, 1, 4));
    b.singles(4, {1, 1, 1});
    // The new object is 5 and takes its class from object 1, so no names or types are repeated.
    // Its values follow in the layout of object 1: a bare level of 9, a null, and the reference to
    // its position.
    b.u8(rt::ClassWithId).i32(5).i32(1).i32(9).null().ref(6);
    b.singles(6, {9, 9, 9}).end();
    cases.push_back({"ClassWithId reuses metadata", b, PlayerMatch::Kind::Player, {9, {9, 9, 9}}, [](const Stream& s) {
                       // Two objects share one layout, so whoever changes a layout changes it for
                       // both.
                       EXPECT_EQ(s.layouts.size(), 1u);
                       EXPECT_EQ(s.find(5)->record, nrbf::RecordType::ClassWithId);
                       // The first object must keep its own level of 1; only names and types are
                       // shared, not values.
                       EXPECT_EQ(asInt(member(s, 1, "level")), 1);
                     }});
  }
  {  // Position as a general array record of four Singles.
    Bytes b;
    b.header(1).library(2, "Game");
    b.classInfo(rt::ClassWithMembersAndTypes, 1, "PlayerData", {"level", "position"})
        .u8(bt::Primitive)
        .u8(bt::PrimitiveArray)
        .u8(pt::Int32)
        .u8(pt::Single)
        .i32(2);
    b.i32(2).ref(3);
    // After the id come the shape 0, the rank 1 and the single length 4, then the element type.
    // The recogniser takes this general form like the short array record and uses the first three
    // of the four numbers.
    b.u8(rt::BinaryArray).i32(3).u8(0).i32(1).i32(4).u8(bt::Primitive).u8(pt::Single).f32(1).f32(2).f32(3).f32(4);
    b.end();
    cases.push_back({"BinaryArray of four Singles", b, PlayerMatch::Kind::Player, {2, {1, 2, 3}}});
  }
  {  // A library record right before the record that needs it, mid-members.
    Bytes b;
    b.header(1).library(2, "Game");
    // The member type names library 3, which is not defined yet; the final 2 is the holder's own
    // library. The reader must therefore not refuse an unknown library id at this point.
    b.classInfo(rt::ClassWithMembersAndTypes, 1, "Holder", {"inner"}).u8(bt::Class).text("Other.Inner").i32(3).i32(2);
    // A library record may stand where a member value is due without counting as that value;
    // "inner" is the class record after it.
    b.library(3, "Other");
    b.classInfo(rt::ClassWithMembersAndTypes, 4, "Other.Inner", {"v"}).u8(bt::Primitive).u8(pt::Int64).i32(3).i64(-9);
    b.end();
    cases.push_back({"library between member values", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       ASSERT_EQ(s.libraries.size(), 2u);
                       EXPECT_EQ(s.libraries[1].name, "Other");
                       EXPECT_EQ(asInt(member(s, 4, "v")), -9);
                       EXPECT_FALSE(member(s, 1, "inner").byReference);
                     }});
  }
  {
    Bytes b;
    b.header(1).classInfo(rt::SystemClassWithMembersAndTypes, 1, "System.Int32", {"m_value"});
    // A system class has no library id, so the value follows its type bytes directly.
    b.u8(bt::Primitive).u8(pt::Int32).i32(INT32_MAX).end();
    cases.push_back(
        {"SystemClassWithMembersAndTypes boxed Int32", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
           EXPECT_FALSE(s.layouts[0].libraryId.has_value());
           EXPECT_EQ(asInt(member(s, 1, "m_value")), INT32_MAX);
         }});
  }
  {
    Bytes b;
    b.header(1).classInfo(rt::SystemClassWithMembers, 1, "System.Pair", {"a", "b"});
    // The string is written in place as the value of "b", yet it has an id and can be found as
    // object 2.
    b.typedInt32(3).string(2, "two").end();
    cases.push_back({"SystemClassWithMembers without types", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       EXPECT_EQ(asInt(member(s, 1, "a")), 3);
                       EXPECT_EQ(s.find(2)->text, "two");
                     }});
  }
  {  // Strings: a null, runs of nulls in both sizes, repeats by reference.
    Bytes b;
    b.header(1).u8(rt::ArraySingleString).i32(1).i32(10);
    b.string(2, "Hello").string(3, "").null();
    // The elements must add up to the announced ten: two strings, a null, runs of 2 and 3, and two
    // references. The first kind of run has a one-byte count, the second a four-byte one.
    b.u8(rt::NullMultiple256).u8(2);
    b.u8(rt::NullMultiple).i32(3);
    b.ref(2).ref(3).end();
    cases.push_back({"string array with null runs", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       const Object& a = *s.find(1);
                       ASSERT_EQ(a.values.size(), 10u);
                       // The single null is element 2 and the two runs fill 3 to 4 and 5 to 7, so
                       // a run has become separate null values.
                       for (size_t i = 2; i < 8; ++i) EXPECT_EQ(a.values[i].kind, Value::Kind::Null) << i;
                       EXPECT_EQ(a.values[8].objectId, 2);
                       EXPECT_TRUE(a.values[9].byReference);
                     }});
  }
  {  // General arrays: rectangular with lower bounds, jagged rows by reference.
    Bytes b;
    b.header(1).u8(rt::ArraySingleObject).i32(1).i32(2).ref(2).ref(3);
    // Object 2 has shape 5 and rank 2, so two lengths, 2 and 3, are followed by two lower bounds,
    // 1 and -1. Then come the element type and 2 x 3 = 6 bare Int16 values.
    b.u8(rt::BinaryArray).i32(2).u8(5).i32(2).i32(2).i32(3).i32(1).i32(-1).u8(bt::Primitive).u8(pt::Int16);
    for (int16_t v = 0; v < 6; ++v) b.i16(static_cast<int16_t>(v * 10));
    // Shape 1 carries no lower bounds, so the element type follows the length at once. Its
    // elements are arrays: a reference to object 4, defined later, and a null.
    b.u8(rt::BinaryArray).i32(3).u8(1).i32(1).i32(2).u8(bt::PrimitiveArray).u8(pt::Int32).ref(4).null();
    b.u8(rt::ArraySinglePrimitive).i32(4).i32(2).u8(pt::Int32).i32(7).i32(8).end();
    cases.push_back({"rectangular and jagged arrays", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       const Object& rect = *s.find(2);
                       EXPECT_EQ(rect.array.lengths, (std::vector<int32_t>{2, 3}));
                       EXPECT_EQ(rect.array.lowerBounds, (std::vector<int32_t>{1, -1}));
                       ASSERT_EQ(rect.values.size(), 6u);
                       // Elements are kept in one flat list in stream order, whatever the rank, so
                       // the last is 5 x 10 = 50.
                       EXPECT_EQ(asInt(rect.values[5]), 50);
                       EXPECT_EQ(s.find(3)->array.shape, nrbf::ArrayShape::Jagged);
                       EXPECT_EQ(s.find(3)->values[0].objectId, 4);
                     }});
  }
  {  // Every primitive type, boxed in an object array.
    Bytes b;
    b.header(1).u8(rt::ArraySingleObject).i32(1).i32(8);
    b.u8(rt::MemberPrimitiveTyped).u8(pt::Char).raw({0xE2, 0x82, 0xAC});  // the euro sign
    b.u8(rt::MemberPrimitiveTyped).u8(pt::Decimal).text("-12.50");
    // The top bit is set, so the value lies beyond the int64_t range. It must come back as a
    // uint64_t with all 64 bits unchanged.
    b.u8(rt::MemberPrimitiveTyped).u8(pt::DateTime).i64(static_cast<int64_t>(0x8000000000000064));
    b.u8(rt::MemberPrimitiveTyped).u8(pt::Boolean).u8(1);
    // The single byte 0xFF must be widened with its sign and read as -1, not 255.
    b.u8(rt::MemberPrimitiveTyped).u8(pt::SByte).u8(0xFF);
    b.u8(rt::MemberPrimitiveTyped).u8(pt::UInt64).i64(-1);
    b.u8(rt::MemberPrimitiveTyped).u8(pt::Double).f64(-0.5);
    b.u8(rt::MemberPrimitiveTyped).u8(pt::TimeSpan).i64(-600);
    b.end();
    cases.push_back({"boxed primitives", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       const auto& v = s.find(1)->values;
                       ASSERT_EQ(v.size(), 8u);
                       // A Char is stored as the UTF-8 bytes it was read from, so one character
                       // may take several bytes, three in this case.
                       EXPECT_EQ(std::get<std::string>(v[0].primitive.value), "\xE2\x82\xAC");
                       EXPECT_EQ(std::get<std::string>(v[1].primitive.value), "-12.50");
                       EXPECT_EQ(std::get<uint64_t>(v[2].primitive.value), 0x8000000000000064u);
                       EXPECT_TRUE(std::get<bool>(v[3].primitive.value));
                       EXPECT_EQ(std::get<int64_t>(v[4].primitive.value), -1);
                       EXPECT_EQ(std::get<uint64_t>(v[5].primitive.value), UINT64_MAX);
                       EXPECT_EQ(std::get<double>(v[6].primitive.value), -0.5);
                       EXPECT_EQ(std::get<int64_t>(v[7].primitive.value), -600);
                     }});
  }
  {
    Bytes b;
    // A method record needs no root object, so the root id is 0. The value is inline: its type
    // code, then its bytes, with no object id.
    b.header(0, 0).u8(rt::MethodReturn).i32(0x811).u8(pt::String).text("done").end();
    cases.push_back({"method return with an inline value", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       ASSERT_TRUE(s.message.has_value());
                       EXPECT_TRUE(s.message->isReturn);
                       EXPECT_EQ(std::get<std::string>(s.message->returnValue->primitive.value), "done");
                     }});
  }
  {
    Bytes b;
    b.header(0, 0).u8(rt::MethodCall).i32(0x12).u8(pt::String).text("Move").u8(pt::String).text("Game.Mover");
    // The count is followed by one type code per argument. Null has no bytes after its code, so
    // the end record follows directly; as a boxed primitive the same code is refused.
    b.i32(2).u8(pt::Int32).i32(5).u8(pt::Null).end();
    cases.push_back({"method call with inline arguments", b, PlayerMatch::Kind::Other, {}, [](const Stream& s) {
                       ASSERT_TRUE(s.message.has_value());
                       EXPECT_EQ(s.message->methodName, "Move");
                       ASSERT_EQ(s.message->args.size(), 2u);
                       EXPECT_EQ(s.message->args[1].kind, Value::Kind::Null);
                     }});
  }
  {
    Bytes b = otherWritersPlayer(1, 1, 2, 3);
    // Reading stops at the end record, so these bytes are never taken for further records.
    b.raw({0xDE, 0xAD, 0x00, 0x07, 0xFF});  // stale bytes of a longer older file
    cases.push_back({"bytes after the end record", b, PlayerMatch::Kind::Player, {1, {1, 2, 3}}});
  }
  {
    Bytes b;
    // Root id 0 makes a valid stream without a root, which is Other and not Broken.
    b.header(0).string(1, "no root").end();
    cases.push_back({"no root object", b, PlayerMatch::Kind::Other, {}});
  }
  return cases;
}

TEST(ReaderLayoutsTest, ReadsEachLayoutAndFindsThePlayerWhereThereIsOne) {
  for (const Layout& c : layouts()) {
    SCOPED_TRACE(c.name);
    const nrbf::ReadResult read = nrbf::readStream(c.bytes.data);
    // The stream is used from here on, so a refused one has to end the test first.
    ASSERT_TRUE(read.ok()) << read.error.describe();
    const PlayerMatch m = nrbf::findPlayer(*read.stream);
    EXPECT_EQ(m.kind, c.expected) << m.problem;
    if (c.expected == PlayerMatch::Kind::Player) {
      EXPECT_EQ(m.record.level, c.player.level);
      EXPECT_EQ(m.record.position, c.player.position);
    }
    // A failed ASSERT inside a check leaves only that function; the loop goes on to the next
    // layout.
    if (c.check) c.check(*read.stream);
  }
}

TEST(ReaderLayoutsTest, EveryProperPrefixIsAnErrorWithinThePrefix) {
  for (const Layout& c : layouts()) {
    SCOPED_TRACE(c.name);
    // Stale bytes after the end record are not part of the stream.
    size_t streamSize = nrbf::readStream(c.bytes.data).stream->endOffset + 1;
    // The end record is a single byte, so the longest prefix tried lacks just that byte. A longer
    // one would hold the complete stream and be accepted.
    for (size_t n = 0; n < streamSize; ++n) {
      const std::span<const uint8_t> prefix(c.bytes.data.data(), n);
      const nrbf::ReadResult read = nrbf::readStream(prefix);
      ASSERT_FALSE(read.ok()) << "prefix of " << n << " bytes was read";
      // The offset may equal n, as when the input stops exactly where a record type is due, but it
      // must not point past the bytes given.
      EXPECT_LE(read.error.offset, n) << read.error.describe();
    }
  }
}

}  // namespace
}  // namespace engine::nrbf_test
