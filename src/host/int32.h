#pragma once
// 32-bit integer arithmetic that wraps around like the two's-complement
// hardware does, without undefined behaviour.
#include <cstdint>

namespace host {

// a + b, wrapped around to 32 bits.
inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace host
