#pragma once
// Reading numbers and vectors out of JSON values, for any nlohmann json type.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::files {

enum class IntReading { Ok, NotInteger, OutOfRange };

// JSON integers only: 3.0 is written as a float and is refused.
template <class J>
IntReading readInt32(const J& value, int32_t& out) {
  if (!value.is_number_integer()) return IntReading::NotInteger;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  if (value.is_number_unsigned()) {
    const uint64_t u = value.template get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return IntReading::OutOfRange;
    out = static_cast<int32_t>(u);
    return IntReading::Ok;
  }
  const int64_t i = value.template get<int64_t>();
  if (i < lo || i > hi) return IntReading::OutOfRange;
  out = static_cast<int32_t>(i);
  return IntReading::Ok;
}

// Any JSON number that is finite and within float range.
template <class J>
bool readFloat(const J& value, float& out) {
  if (!value.is_number()) return false;
  const double d = value.template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

// An array of exactly N numbers into a glm vector.
template <int N, class V, class J>
bool readVector(const J& value, V& out) {
  if (!value.is_array() || value.size() != static_cast<size_t>(N)) return false;
  V v{};
  for (int i = 0; i < N; ++i)
    if (!readFloat(value[static_cast<size_t>(i)], v[i])) return false;
  out = v;
  return true;
}

// An array of numbers of which one is beyond what a float holds.
template <class J>
bool holdsNumberBeyondFloats(const J& value) {
  if (!value.is_array()) return false;
  bool beyond = false;
  for (const auto& e : value) {
    float f = 0;
    if (!e.is_number()) return false;
    beyond = beyond || !readFloat(e, f);
  }
  return beyond;
}

}  // namespace engine::files
