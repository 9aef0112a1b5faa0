/*
 * Builds the bytes of a save file front to back in one buffer. The class record names the position
 * array by id only and the array follows as a record of its own, so both must carry the same id.
 * Member names, type codes, extra type data and values all keep one order: level, score, position.
 */
#include "engine/savefile/player_writer.h"

#include <bit>
#include <string_view>

#include "engine/savefile/format.h"
#include "engine/savefile/player_names.h"

namespace engine::nrbf {
namespace {

class ByteWriter {
 public:
  std::vector<uint8_t> bytes;

  void u8(uint8_t v) { bytes.push_back(v); }
  void record(RecordType type) { u8(static_cast<uint8_t>(type)); }
  void binaryType(BinaryType type) { u8(static_cast<uint8_t>(type)); }
  void primitiveType(PrimitiveType type) { u8(static_cast<uint8_t>(type)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  // Length in 7-bit groups, low group first, then the bytes.
  void text(std::string_view s) {
    // A length of 300 gives AC 02: the low seven bits 0x2C with the continuation bit set, then 300
    // >> 7 = 2.
    auto length = static_cast<uint32_t>(s.size());
    while (length >= 0x80) {
      u8(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    u8(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
};

}  // namespace

std::vector<uint8_t> writePlayerStream(const host::PlayerRecord& record) {
  ByteWriter w;
  w.bytes.reserve(160);

  w.record(RecordType::SerializedStreamHeader);
  w.i32(kPlayerObjectId);  // root
  w.i32(-1);               // header id
  w.i32(1);                // version 1.0
  w.i32(0);

  w.record(RecordType::BinaryLibrary);
  w.i32(kPlayerLibraryId);
  w.text(kPlayerLibraryName);
  w.record(RecordType::BinaryLibrary);
  w.i32(kLabelLibraryId);
  w.text(kLabelLibraryName);

  w.record(RecordType::ClassWithMembersAndTypes);
  w.i32(kPlayerObjectId);
  w.text(kPlayerClassName);
  w.i32(3);
  w.text("level");
  w.text("score");
  w.text("position");
  // The three type codes stand together first. What each needs besides follows in the same order:
  // Int32, then class name and library id, then Single.
  w.binaryType(BinaryType::Primitive);
  w.binaryType(BinaryType::Class);
  w.binaryType(BinaryType::PrimitiveArray);
  w.primitiveType(PrimitiveType::Int32);
  w.text(kLabelClassName);
  w.i32(kLabelLibraryId);
  w.primitiveType(PrimitiveType::Single);
  w.i32(kPlayerLibraryId);

  // Raw, without a record byte, because its slot is declared Primitive.
  w.i32(record.level);
  w.record(RecordType::ObjectNull);  // score: never assigned
  w.record(RecordType::MemberReference);
  w.i32(kPositionObjectId);

  w.record(RecordType::ArraySinglePrimitive);
  w.i32(kPositionObjectId);
  w.i32(3);
  w.primitiveType(PrimitiveType::Single);
  w.f32(record.position.x);
  w.f32(record.position.y);
  w.f32(record.position.z);

  w.record(RecordType::MessageEnd);
  // A member is not moved implicitly on return; without std::move the buffer would be copied.
  return std::move(w.bytes);
}

}  // namespace engine::nrbf
