#pragma once
// A stored preference value and the set of writes not yet made durable.
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefValue = std::variant<int32_t, float, std::string>;

// "int", "float" or "string": the type column of the store and the type
// column of `eightworlds prefs list`.
inline std::string_view prefTypeName(const PrefValue& value) {
  switch (value.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

// Same type and same bits: -0.0 differs from 0.0, and a NaN equals itself,
// so that skipping an unchanged write never drops a real change.
inline bool samePrefValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

// Writes since the last successful flush. `clearAll` means "delete every key
// first"; then each key is set (value) or deleted (nullopt).
struct PendingChanges {
  bool clearAll = false;
  std::map<std::string, std::optional<PrefValue>, std::less<>> keys;

  bool empty() const { return !clearAll && keys.empty(); }
  void clear() {
    clearAll = false;
    keys.clear();
  }
};

}  // namespace engine
