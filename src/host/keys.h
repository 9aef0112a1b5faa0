#pragma once
// Keyboard keys the game reads: letters and the number row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A key, letters first, then the number row.
enum class Key : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};
inline constexpr int kKeyCount = 36;  // how many keys there are

// "A".."Z" (either case) and "0".."9".
inline std::optional<Key> keyFromName(std::string_view name) {
  if (name.size() != 1) return std::nullopt;
  const char c = name[0];
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<Key>(c - 'a');
  if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
  return std::nullopt;
}

// The key's name: "A".."Z" or "0".."9".
inline std::string keyName(Key k) {
  const int i = static_cast<int>(k);
  return std::string(1, i < 26 ? static_cast<char>('A' + i) : static_cast<char>('0' + (i - 26)));
}

}  // namespace host
