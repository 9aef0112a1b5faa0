#pragma once
// Assembles test streams byte by byte, independently of the writer under
// test, in the layouts that writers of the format use.
#include "support/temp_dir.h"
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf_test {

namespace fs = std::filesystem;

// Record type codes, spelled out here so the tests do not lean on the
// codec's own table.
namespace rt {
constexpr uint8_t Header = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
                  SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, String = 6, BinaryArray = 7,
                  MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11, Library = 12,
                  NullMultiple256 = 13, NullMultiple = 14, ArraySinglePrimitive = 15, ArraySingleObject = 16,
                  ArraySingleString = 17, MethodCall = 21, MethodReturn = 22;
}
// Member binary types and primitive types.
namespace bt {
constexpr uint8_t Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
                  PrimitiveArray = 7;
}
namespace pt {
constexpr uint8_t Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9, SByte = 10,
                  Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16, Null = 17,
                  String = 18;
}

inline constexpr const char* kFullLibrary = "Game.Scripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kFullUiLibrary = "Game.Widgets, Version=1.2.0.0, Culture=neutral, PublicKeyToken=null";

class Bytes {
 public:
  std::vector<uint8_t> data;

  Bytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    data.insert(data.end(), bytes);
    return *this;
  }
  Bytes& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
  Bytes& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
  Bytes& i64(int64_t v) { return le(static_cast<uint64_t>(v), 8); }
  Bytes& f32(float v) { return le(std::bit_cast<uint32_t>(v), 4); }
  Bytes& f64(double v) { return le(std::bit_cast<uint64_t>(v), 8); }
  // Length in 7-bit groups, low group first.
  Bytes& text(std::string_view s) {
    size_t n = s.size();
    do {
      u8(static_cast<uint8_t>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& append(const Bytes& other) {
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
  }

  Bytes& header(int32_t root = 1, int32_t headerId = -1) {
    return u8(rt::Header).i32(root).i32(headerId).i32(1).i32(0);
  }
  Bytes& library(int32_t id, std::string_view name) { return u8(rt::Library).i32(id).text(name); }
  Bytes& end() { return u8(rt::MessageEnd); }
  Bytes& null() { return u8(rt::ObjectNull); }
  Bytes& ref(int32_t id) { return u8(rt::MemberReference).i32(id); }
  Bytes& string(int32_t id, std::string_view s) { return u8(rt::String).i32(id).text(s); }
  Bytes& typedInt32(int32_t v) { return u8(rt::MemberPrimitiveTyped).u8(pt::Int32).i32(v); }
  Bytes& singles(int32_t id, std::initializer_list<float> values) {
    u8(rt::ArraySinglePrimitive).i32(id).i32(static_cast<int32_t>(values.size())).u8(pt::Single);
    for (float f : values) f32(f);
    return *this;
  }
  // Class record start: record type, id, name, member count and names.
  Bytes& classInfo(uint8_t record, int32_t id, std::string_view name, std::initializer_list<std::string_view> members) {
    u8(record).i32(id).text(name).i32(static_cast<int32_t>(members.size()));
    for (std::string_view m : members) text(m);
    return *this;
  }

  size_t size() const { return data.size(); }

 private:
  Bytes& le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
};

// The class record of a player record as other writers lay it out: members
// level (Int32), score (a label class in library `labelLibrary`) and
// position (Single[]), in library `library`, followed by the values.
inline Bytes playerClass(int32_t id, std::string_view name, int32_t library, int32_t labelLibrary, int32_t level,
                         int32_t positionId) {
  Bytes b;
  b.classInfo(rt::ClassWithMembersAndTypes, id, name, {"level", "score", "position"})
      .u8(bt::Primitive)
      .u8(bt::Class)
      .u8(bt::PrimitiveArray)
      .u8(pt::Int32)
      .text("Game.Widgets.Label")
      .i32(labelLibrary)
      .u8(pt::Single)
      .i32(library);
  b.i32(level).null().ref(positionId);
  return b;
}

// A whole player stream in the layout of another writer: full display
// names, a second library for the label type, ids from one counter.
inline Bytes otherWritersPlayer(int32_t level, float x, float y, float z) {
  Bytes b;
  b.header(1).library(2, kFullLibrary).library(3, kFullUiLibrary);
  b.append(playerClass(1, "Game.PlayerData", 2, 3, level, 4));
  b.singles(4, {x, y, z}).end();
  return b;
}

using testsupport::TempDir;

inline std::vector<uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Names of the entries of `dir`, sorted.
inline std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine::nrbf_test
