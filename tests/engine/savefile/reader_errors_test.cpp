// Malformed streams: each is refused with the offset of the fault and a
// message saying what it is.
#include <gtest/gtest.h>

#include "engine/savefile/stream_reader.h"
#include "stream_bytes.h"

namespace engine::nrbf_test {
namespace {

// One faulty stream and the refusal it must get. The offset counts from the first byte of the
// stream, header included.
struct Malformed {
  const char* name;
  Bytes bytes;
  size_t offset;
  const char* says;  // part of the message
};

// Header (17 bytes), then `body`, then the end record.
Bytes stream(const Bytes& body, int32_t root = 1) {
  // The closing end record is one more byte after `body`, and it counts wherever a message tells
  // how many bytes follow. Cases that need an exact end of input build their bytes without this
  // helper.
  Bytes b;
  b.header(root).append(body).end();
  return b;
}

// A class record with one member of `type` (its extra type bytes in
// `typeInfo`) in library 2, and that member's value.
Bytes oneMember(uint8_t type, const Bytes& typeInfo, const Bytes& value, int32_t id = 1) {
  Bytes b;
  b.library(2, "Game");
  // The value starts at kHolderTypes + 1 + the size of `typeInfo` + 4: one type code, the extra
  // bytes, the library id. That is + 5 for an Object or String member and + 6 for a Primitive one
  // with its type byte.
  b.classInfo(rt::ClassWithMembersAndTypes, id, "Holder", {"m"}).u8(type).append(typeInfo).i32(2);
  b.append(value);
  return b;
}

// Offsets used below: the header is 17 bytes; library(2, "Game") is 10.
constexpr size_t kBody = 17;
// A library record is a type byte, a four-byte id, a length byte and the name: 1 + 4 + 1 + 4 = 10
// for "Game".
constexpr size_t kAfterLibrary = kBody + 10;
// Class record "Holder" with member "m": type, id, name, count, member name.
constexpr size_t kHolderTypes = kAfterLibrary + 1 + 4 + 7 + 4 + 2;

std::vector<Malformed> cases() {
  std::vector<Malformed> c;
  c.push_back({"empty", Bytes{}, 0, "stream ends inside the stream header"});
  c.push_back({"starts with another record", Bytes{}.library(1, "x").end(), 0, "not a SerializedStreamHeader"});
  // The major version follows the record type, the root id and one more Int32: 1 + 4 + 4 = 9.
  c.push_back({"unknown version", Bytes{}.u8(rt::Header).i32(1).i32(-1).i32(2).i32(0).end(), 9, "version 2.0"});
  // The string record takes 1 + 4 + 1 + 1 = 7 bytes, so the input stops at 17 + 7 = 24, just where
  // the next record type is due.
  c.push_back({"no end record", Bytes{}.header(1).string(1, "x"), 24, "stream ends inside the record type"});
  c.push_back({"unknown record type", stream(Bytes{}.u8(0x63)), kBody, "unknown record type 99"});
  c.push_back({"unused record type 19", stream(Bytes{}.u8(19)), kBody, "unknown record type 19"});
  c.push_back({"second header", stream(Bytes{}.header()), kBody, "a second SerializedStreamHeader"});
  c.push_back({"null outside any object", stream(Bytes{}.null()), kBody, "outside any object"});
  c.push_back({"reference outside any object", stream(Bytes{}.ref(1)), kBody, "outside any object"});
  // Root 0 asks for no object, which leaves the string's own id as the single fault. The id sits
  // one byte into the record, after the type.
  c.push_back({"object id 0", stream(Bytes{}.string(0, "x"), 0), kBody + 1, "object id 0"});
  // The first string fills 7 bytes, so the second one's id is at 7 + 1 = 8. The fault is placed at
  // the later use, and the message points back to the first.
  c.push_back({"duplicate object id", stream(Bytes{}.string(1, "a").string(1, "b")), kBody + 8,
               "object id 1 is used a second time (first at byte 17)"});
  c.push_back({"duplicate library id", stream(Bytes{}.library(2, "a").library(2, "b")), kBody + 8,
               "library id 2 is used a second time"});
  c.push_back({"library id 0", stream(Bytes{}.library(0, "a")), kBody + 1, "library id 0 is not positive"});
  // Whether the root exists is known only once the stream has been read, yet the offset is that of
  // the root id in the header, right after the type byte.
  c.push_back({"root never defined", stream(Bytes{}.string(2, "x"), 7), 1, "root object 7"});
  // An unresolved reference is reported where it stands and not at the end of the stream, although
  // a later record could still have defined object 9.
  c.push_back({"reference never resolved", stream(oneMember(bt::Object, {}, Bytes{}.ref(9))), kHolderTypes + 5,
               "reference to object 9"});
  c.push_back({"class names an undefined library", stream(Bytes{}.classInfo(rt::ClassWithMembers, 1, "C", {}).i32(5)),
               kBody + 11, "library 5"});
  // The library id comes after the type code and the two bytes of the text "T", so at + 3. Library
  // 8 is defined nowhere in the stream; a definition that follows before the member's value would
  // be accepted.
  c.push_back({"member type names an undefined library",
               stream(oneMember(bt::Class, Bytes{}.text("T").i32(8), Bytes{}.null())), kHolderTypes + 3, "library 8"});
  c.push_back({"ClassWithId before any metadata", stream(Bytes{}.u8(rt::ClassWithId).i32(1).i32(3)), kBody + 5,
               "ClassWithId refers to the class of object 3"});
  // Object 3 exists here but is a string, so it has no class metadata to reuse. The 7 bytes of
  // that string shift the offset.
  c.push_back({"ClassWithId naming a string's id", stream(Bytes{}.string(3, "s").u8(rt::ClassWithId).i32(1).i32(3)),
               kBody + 7 + 5, "no earlier class record declares"});
  // Three bytes follow the length: the two letters and the end record that stream() adds.
  c.push_back({"string longer than the stream", stream(Bytes{}.u8(rt::String).i32(1).u8(50).raw({'a', 'b'})), kBody + 5,
               "length of the string value is 50 bytes but only 3 follow"});
  // Each length byte carries seven bits, lowest first, so four times 0xFF and a final 0x0F give 28
  // + 4 = 32 set bits, one more than is allowed.
  c.push_back({"string length past 31 bits", stream(Bytes{}.u8(rt::String).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})),
               kBody + 5, "does not fit in 31 bits"});
  c.push_back({"negative member count", stream(Bytes{}.u8(rt::SystemClassWithMembers).i32(1).text("C").i32(-1)),
               kBody + 7, "member count -1 is negative"});
  c.push_back({"huge member count", stream(Bytes{}.u8(rt::SystemClassWithMembers).i32(1).text("C").i32(0x7FFFFFFF)),
               kBody + 7, "member count 2147483647 is more than the"});
  // Type, id, class name and count take 1 + 4 + 2 + 4 = 11 bytes and the names "a" and "b" two
  // each, so the repeated name starts at 15.
  c.push_back({"member named twice",
               stream(Bytes{}.classInfo(rt::SystemClassWithMembers, 1, "C", {"a", "b", "a"}).null().null().null()),
               kBody + 15, "member \"a\" appears twice in class \"C\""});
  // Again 15, but from other sizes: the class name takes 3 bytes, which makes 12, and the first
  // member name another 3. Control characters and quotes must appear as \x escapes in the message.
  c.push_back({"names in messages are quoted and escaped",
               stream(Bytes{}.classInfo(rt::SystemClassWithMembers, 1, "C\n", {"\x01\"", "\x01\""}).null().null()),
               kBody + 15, "member \"\\x01\\x22\" appears twice in class \"C\\x0a\""});
  c.push_back({"unknown member type", stream(oneMember(8, {}, {})), kHolderTypes, "unknown member type 8"});
  c.push_back({"primitive type 4 is unused", stream(oneMember(bt::Primitive, Bytes{}.u8(4), {})), kHolderTypes + 1,
               "unknown primitive type 4"});
  // The String code is legal for inline values of method records, but a class member holding a
  // string has to use the member type String instead.
  c.push_back({"String is no member primitive", stream(oneMember(bt::Primitive, Bytes{}.u8(pt::String), {})),
               kHolderTypes + 1, "unknown primitive type 18"});
  c.push_back({"MemberPrimitiveTyped of type Null",
               stream(Bytes{}.u8(rt::ArraySingleObject).i32(1).i32(1).u8(rt::MemberPrimitiveTyped).u8(pt::Null)),
               kBody + 10, "unknown primitive type 17"});
  // Built without stream(), so that exactly the four bytes of the Int32 are left where eight are
  // needed.
  c.push_back({"primitive member cut short",
               Bytes{}.header().append(oneMember(bt::Primitive, Bytes{}.u8(pt::Int64), Bytes{}.i32(1))),
               kHolderTypes + 6, "stream ends inside a member value (needs 8 bytes, 4 left)"});
  c.push_back({"array in a String member", stream(oneMember(bt::String, {}, Bytes{}.singles(3, {1}))), kHolderTypes + 5,
               "an ArraySinglePrimitive record where a string"});
  c.push_back({"string in an array member",
               stream(oneMember(bt::PrimitiveArray, Bytes{}.u8(pt::Single), Bytes{}.string(3, "x"))), kHolderTypes + 6,
               "BinaryObjectString record where an array"});
  c.push_back({"boxed primitive in a String member", stream(oneMember(bt::String, {}, Bytes{}.typedInt32(1))),
               kHolderTypes + 5, "a MemberPrimitiveTyped record where a string"});
  // The reference comes before the array, so the mismatch shows only once object 3 is known. It is
  // still reported at the reference, not at the array.
  c.push_back({"reference to an array where a string is due",
               stream(oneMember(bt::String, {}, Bytes{}.ref(3)).singles(3, {1})), kHolderTypes + 5,
               "reference to object 3, an array, where a string is due"});
  c.push_back({"run of nulls among class members",
               stream(Bytes{}.classInfo(rt::SystemClassWithMembers, 1, "C", {"a", "b"}).u8(rt::NullMultiple256).u8(2)),
               kBody + 15, "runs of nulls fill array elements only"});
  // One of the three elements is already filled by the single null, which leaves two for a run of
  // three. The offset is that of the run's count, after 9 bytes of array header, the null and the
  // run's type byte.
  c.push_back({"run of nulls longer than the array",
               stream(Bytes{}.u8(rt::ArraySingleObject).i32(1).i32(3).null().u8(rt::NullMultiple).i32(3)), kBody + 11,
               "a run of 3 nulls where 2 elements are left"});
  c.push_back({"run of no nulls", stream(Bytes{}.u8(rt::ArraySingleObject).i32(1).i32(1).u8(rt::NullMultiple256).u8(0)),
               kBody + 10, "a run of 0 nulls"});
  c.push_back({"negative array length", stream(Bytes{}.u8(rt::ArraySingleString).i32(1).i32(-2)), kBody + 5,
               "array length -2 is negative"});
  // The length is checked against the bytes left before any element is read: 8 bytes of the one
  // Double and the end record make 9.
  c.push_back({"primitive array longer than the stream",
               stream(Bytes{}.u8(rt::ArraySinglePrimitive).i32(1).i32(1000).u8(pt::Double).f64(1)), kBody + 5,
               "1000 Double elements need at least 1000 x 8 bytes but 9 follow"});
  // The run fills the array exactly, so the element count is right and the memory limit is what
  // refuses it. Fourteen bytes of input would otherwise claim over two thousand million values.
  c.push_back({"object array of 2^31 - 1 elements",
               stream(Bytes{}.u8(rt::ArraySingleObject).i32(1).i32(0x7FFFFFFF).u8(rt::NullMultiple).i32(0x7FFFFFFF)),
               kBody, "bytes of memory"});
  c.push_back({"rank 0", stream(Bytes{}.u8(rt::BinaryArray).i32(1).u8(2).i32(0)), kBody + 6, "rank 0"});
  c.push_back({"rank 33", stream(Bytes{}.u8(rt::BinaryArray).i32(1).u8(2).i32(33)), kBody + 6, "rank 33"});
  c.push_back({"jagged array of rank 2", stream(Bytes{}.u8(rt::BinaryArray).i32(1).u8(1).i32(2)), kBody + 6,
               "rank 2 for a Jagged array"});
  c.push_back(
      {"unknown array shape", stream(Bytes{}.u8(rt::BinaryArray).i32(1).u8(6)), kBody + 5, "unknown array shape 6"});
  // The first two lengths already give 65536 x 65536 = 2^32 and the third takes it to 2^48. A
  // product kept in 32 bits would wrap to 0 and look like an empty array.
  c.push_back({"lengths multiply past 2^32",
               stream(Bytes{}.u8(rt::BinaryArray).i32(1).u8(2).i32(3).i32(65536).i32(65536).i32(65536).u8(bt::Object)),
               kBody + 10, "multiply to more than 2^32"});
  c.push_back({"Char that is no UTF-8",
               stream(Bytes{}.u8(rt::ArraySinglePrimitive).i32(1).i32(1).u8(pt::Char).u8(0xFF)), kBody + 10,
               "does not start a UTF-8 character"});
  // 0xC3 announces a two-byte character and 'a' cannot continue it. The elements start at + 10, so
  // the fault is at the second byte, + 11.
  c.push_back({"Char cut after its lead byte",
               stream(Bytes{}.u8(rt::ArraySinglePrimitive).i32(1).i32(2).u8(pt::Char).raw({0xC3, 'a'})), kBody + 11,
               "is not a valid UTF-8 character"});
  c.push_back(
      {"method flags with unknown bits", stream(Bytes{}.u8(rt::MethodReturn).i32(0x4000)), kBody + 1, "unknown bits"});
  c.push_back({"method call with return flags", stream(Bytes{}.u8(rt::MethodCall).i32(0x800)), kBody + 1,
               "a method call carries return-value flags"});
  c.push_back({"method name without its String code",
               stream(Bytes{}.u8(rt::MethodCall).i32(0x11).u8(pt::Int32).text("M")), kBody + 5,
               "the method name has primitive type 8"});
  // A return record without inline values is a type byte and four bytes of flags, so the second
  // one starts at + 5. Root 0 keeps a missing root from being a fault as well.
  c.push_back({"second method record",
               stream(Bytes{}.u8(rt::MethodReturn).i32(0x211).u8(rt::MethodReturn).i32(0x211), 0), kBody + 5,
               "a second method call or return record"});
  // The end record stands in the place of the member's value, so none is added behind it.
  c.push_back({"end record where a member value is due",
               Bytes{}.header().append(oneMember(bt::Object, {}, Bytes{}.end())), kHolderTypes + 5,
               "a MessageEnd record while a member value or array element is due"});
  return c;
}

TEST(ReaderErrorsTest, RefusesEachFaultAtItsOffset) {
  for (const Malformed& m : cases()) {
    SCOPED_TRACE(m.name);
    const nrbf::ReadResult read = nrbf::readStream(m.bytes.data);
    // This ASSERT ends the whole test at the first stream that is wrongly accepted, whereas a
    // wrong offset or message lets the remaining cases run.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error.offset, m.offset) << read.error.message;
    EXPECT_NE(read.error.message.find(m.says), std::string::npos) << read.error.message;
  }
}

// Object arrays each holding the next one, `levels` deep.
Bytes nested(int levels) {
  Bytes b;
  b.header();
  // An array record has no closing mark: it is complete when its announced elements have been
  // read. Each array here therefore holds the next as its single element, and the innermost has
  // length 0.
  for (int i = 1; i < levels; ++i) b.u8(rt::ArraySingleObject).i32(i).i32(1);
  b.u8(rt::ArraySingleObject).i32(levels).i32(0);
  return b.end();
}

TEST(ReaderErrorsTest, NestingIsBoundedByTheLimit) {
  nrbf::ReadLimits limits;
  limits.maxDepth = 10;
  EXPECT_TRUE(nrbf::readStream(nested(10).data, limits).ok());
  const nrbf::ReadResult tooDeep = nrbf::readStream(nested(11).data, limits);
  ASSERT_FALSE(tooDeep.ok());
  // Each array record is 1 + 4 + 4 = 9 bytes, so ten of them end at 17 + 90 = 107. That is where
  // the eleventh, the first one too deep, begins.
  EXPECT_EQ(tooDeep.error.offset, 17u + 10 * 9);
  EXPECT_NE(tooDeep.error.message.find("deeper than 10 levels"), std::string::npos);
  // The default limit holds against far deeper input, without exhausting the stack.
  EXPECT_FALSE(nrbf::readStream(nested(100000).data).ok());
}

TEST(ReaderErrorsTest, MemoryIsBoundedByTheBudget) {
  nrbf::ReadLimits limits;
  limits.maxMemoryBytes = 4096;
  // A few bytes of runs of nulls stand for many elements.
  Bytes runs;
  runs.header().u8(rt::ArraySingleObject).i32(1).i32(100000);
  // The runs must fill the array exactly: 1000 x 100 = 100000. The reader accepts this under its
  // default limits, so the refusal below is due to the smaller budget alone.
  for (int i = 0; i < 1000; ++i) runs.u8(rt::NullMultiple).i32(100);
  runs.end();
  EXPECT_TRUE(nrbf::readStream(runs.data).ok());
  EXPECT_FALSE(nrbf::readStream(runs.data, limits).ok());
  // Many small objects add up too.
  Bytes strings;
  strings.header(0);
  // An empty string record takes 6 bytes, so the whole stream is about 1200 bytes, well below
  // 4096. The refusal shows that the budget counts the objects built in memory and not the bytes
  // read. Ids start at 1 because 0 is refused.
  for (int i = 1; i <= 200; ++i) strings.string(i, "");
  strings.end();
  EXPECT_TRUE(nrbf::readStream(strings.data).ok());
  const nrbf::ReadResult read = nrbf::readStream(strings.data, limits);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error.message.find("more than 4096 bytes of memory"), std::string::npos);
}

TEST(ReaderErrorsTest, DescribeNamesTheOffset) {
  // No end record is needed, as reading stops at the unknown type before the end of input matters.
  const nrbf::ReadResult read = nrbf::readStream(Bytes{}.header().u8(0x63).data);
  EXPECT_EQ(read.error.describe(), "at byte 17: unknown record type 99");
}

}  // namespace
}  // namespace engine::nrbf_test
