#pragma once
// Which of the 32 layers interact with which; symmetric, all on by default.
#include <array>
#include <cstdint>

namespace engine {

class LayerMatrix {
 public:
  static constexpr int32_t kLayerCount = 32;

  static constexpr bool isValid(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

  // Both layers must be valid.
  bool interact(int32_t a, int32_t b) const { return ((rows_[a] >> b) & 1u) != 0; }

  // Returns whether anything changed; invalid layers change nothing.
  bool set(int32_t a, int32_t b, bool interact) {
    if (!isValid(a) || !isValid(b) || this->interact(a, b) == interact) return false;
    setBit(a, b, interact);
    setBit(b, a, interact);
    return true;
  }

 private:
  void setBit(int32_t row, int32_t column, bool on) {
    const uint32_t bit = 1u << column;
    rows_[row] = on ? (rows_[row] | bit) : (rows_[row] & ~bit);
  }

  std::array<uint32_t, kLayerCount> rows_ = [] {
    std::array<uint32_t, kLayerCount> all{};
    all.fill(~0u);
    return all;
  }();
};

// What decides whether two colliders may produce trigger events at all.
struct ColliderRole {
  uint64_t id;
  bool isTrigger;
  int32_t layer;  // valid
  friend bool operator==(const ColliderRole&, const ColliderRole&) = default;
};

inline bool mayReportPair(const ColliderRole& a, const ColliderRole& b, const LayerMatrix& layers) {
  return a.id != b.id && (a.isTrigger || b.isTrigger) && layers.interact(a.layer, b.layer);
}

}  // namespace engine
