#pragma once
// A preference store that keeps values in memory only, so benchmarks measure
// the engine and not the disk.
#include <map>
#include <string>
#include <variant>

#include "host/services.h"

namespace bench {

class MemoryStore final : public host::PreferenceStore {
 public:
  int32_t getInt(std::string_view k, int32_t d) const override { return get<int32_t>(k, d); }
  float getFloat(std::string_view k, float d) const override { return get<float>(k, d); }
  std::string getString(std::string_view k, std::string_view d) const override {
    return get<std::string>(k, std::string(d));
  }
  bool hasKey(std::string_view k) const override { return values_.count(std::string(k)) > 0; }
  void setInt(std::string_view k, int32_t v) override { values_[std::string(k)] = v; }
  void setFloat(std::string_view k, float v) override { values_[std::string(k)] = v; }
  void setString(std::string_view k, std::string_view v) override { values_[std::string(k)] = std::string(v); }
  void deleteAll() override { values_.clear(); }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  template <class T>
  T get(std::string_view k, T d) const {
    auto it = values_.find(std::string(k));
    if (it == values_.end() || !std::holds_alternative<T>(it->second)) return d;
    return std::get<T>(it->second);
  }
  std::map<std::string, Value> values_;
};

}  // namespace bench
