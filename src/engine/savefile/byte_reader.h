#pragma once
// A cursor over untrusted bytes: every read checks what is left and reports
// a shortfall with the offset and the name of the field being read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace engine::nrbf {

// What was wrong and at which byte; caught at the reader's boundary.
class FormatError : public std::runtime_error {
 public:
  FormatError(size_t offset, const std::string& message) : std::runtime_error(message), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t offset() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  // Fails unless `count` more bytes are there; `what` names the field.
  void need(size_t count, const char* what) const;

  uint8_t u8(const char* what);
  int16_t i16(const char* what);
  uint16_t u16(const char* what);
  int32_t i32(const char* what);
  uint32_t u32(const char* what);
  int64_t i64(const char* what);
  uint64_t u64(const char* what);
  float f32(const char* what);
  double f64(const char* what);
  // A string after its length in 7-bit groups, low group first (1 to 5 bytes).
  std::string lengthPrefixedString(const char* what);
  // One UTF-8 encoded character, 1 to 4 bytes.
  std::string utf8Char(const char* what);

 private:
  uint64_t littleEndian(size_t size, const char* what);

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace engine::nrbf
