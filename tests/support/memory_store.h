#pragma once
// A preference store that keeps its values in memory only: tests read what
// scripts wrote, and benchmarks measure the engine and not the disk.
#include <map>
#include <string>
#include <variant>

#include "host/services.h"

namespace testsupport {

class MemoryStore final : public host::PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  int32_t getInt(std::string_view k, int32_t d = 0) const override { return get<int32_t>(k, d); }
  float getFloat(std::string_view k, float d = 0.0f) const override { return get<float>(k, d); }
  std::string getString(std::string_view k, std::string_view d = {}) const override { return get<std::string>(k, std::string(d)); }
  bool hasKey(std::string_view k) const override { return values.count(std::string(k)) > 0; }
  void setInt(std::string_view k, int32_t v) override { values[std::string(k)] = v; }
  void setFloat(std::string_view k, float v) override { values[std::string(k)] = v; }
  void setString(std::string_view k, std::string_view v) override { values[std::string(k)] = std::string(v); }
  void deleteAll() override { values.clear(); }
  std::map<std::string, Value> values;
  int flushes = 0;

 private:
  template <class T>
  T get(std::string_view k, T d) const {
    auto it = values.find(std::string(k));
    if (it == values.end() || !std::holds_alternative<T>(it->second)) return d;
    return std::get<T>(it->second);
  }
};

}  // namespace testsupport
