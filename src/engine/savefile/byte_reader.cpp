#include "engine/savefile/byte_reader.h"

#include <bit>

namespace engine::nrbf {

void ByteReader::need(size_t count, const char* what) const {
  if (count <= remaining()) return;
  throw FormatError(pos_, "stream ends inside " + std::string(what) + " (needs " + std::to_string(count) + " bytes, " +
                              std::to_string(remaining()) + " left)");
}

uint64_t ByteReader::littleEndian(size_t size, const char* what) {
  need(size, what);
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
  pos_ += size;
  return v;
}

uint8_t ByteReader::u8(const char* what) { return static_cast<uint8_t>(littleEndian(1, what)); }
int16_t ByteReader::i16(const char* what) { return static_cast<int16_t>(littleEndian(2, what)); }
uint16_t ByteReader::u16(const char* what) { return static_cast<uint16_t>(littleEndian(2, what)); }
int32_t ByteReader::i32(const char* what) { return static_cast<int32_t>(littleEndian(4, what)); }
uint32_t ByteReader::u32(const char* what) { return static_cast<uint32_t>(littleEndian(4, what)); }
int64_t ByteReader::i64(const char* what) { return static_cast<int64_t>(littleEndian(8, what)); }
uint64_t ByteReader::u64(const char* what) { return littleEndian(8, what); }
float ByteReader::f32(const char* what) { return std::bit_cast<float>(u32(what)); }
double ByteReader::f64(const char* what) { return std::bit_cast<double>(u64(what)); }

std::string ByteReader::lengthPrefixedString(const char* what) {
  const size_t start = pos_;
  uint32_t length = 0;
  for (int group = 0;; ++group) {
    const uint8_t b = u8(what);
    if (group == 4) {
      // The fifth group holds bits 28..30; anything more would pass 2^31 - 1.
      if (b > 0x07) throw FormatError(start, "length of " + std::string(what) + " does not fit in 31 bits");
      length |= uint32_t{b} << 28;
      break;
    }
    length |= uint32_t{b & 0x7Fu} << (7 * group);
    if ((b & 0x80) == 0) break;
  }
  if (length > remaining())
    throw FormatError(start, "length of " + std::string(what) + " is " + std::to_string(length) + " bytes but only " +
                                 std::to_string(remaining()) + " follow");
  std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
  pos_ += length;
  return text;
}

std::string ByteReader::utf8Char(const char* what) {
  const size_t start = pos_;
  const uint8_t lead = u8(what);
  size_t size = 0;
  if (lead < 0x80)
    size = 1;
  else if ((lead & 0xE0) == 0xC0)
    size = 2;
  else if ((lead & 0xF0) == 0xE0)
    size = 3;
  else if ((lead & 0xF8) == 0xF0)
    size = 4;
  else
    throw FormatError(start, std::string(what) + " does not start a UTF-8 character");
  need(size - 1, what);
  for (size_t i = 1; i < size; ++i)
    if ((bytes_[start + i] & 0xC0) != 0x80)
      throw FormatError(start + i, std::string(what) + " is not a valid UTF-8 character");
  pos_ = start + size;
  return std::string(reinterpret_cast<const char*>(bytes_.data() + start), size);
}

}  // namespace engine::nrbf
