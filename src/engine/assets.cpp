#include "engine/assets.h"

namespace engine {

ProjectAssets::ProjectAssets(const nlohmann::json& assets, SlotPool& slots) {
  if (auto m = assets.find("mixers"); m != assets.end() && m->is_object())
    for (const auto& [name, mixer] : m->items()) {
      std::map<std::string, float, std::less<>> parameters;
      if (mixer.contains("parameters") && mixer["parameters"].is_object())
        for (const auto& [p, v] : mixer["parameters"].items())
          if (v.is_number()) parameters[p] = v.get<float>();
      auto owned = std::make_unique<EngineMixer>(name, std::move(parameters));
      owned->bindSlot(slots.acquire(static_cast<host::Referable*>(owned.get())));
      mixers_[name] = std::move(owned);
    }
  if (auto c = assets.find("clips"); c != assets.end() && c->is_array())
    for (const auto& name : *c) {
      if (!name.is_string()) continue;
      auto owned = std::make_unique<EngineClip>(name.get<std::string>());
      owned->bindSlot(slots.acquire(static_cast<host::Referable*>(owned.get())));
      clips_[name.get<std::string>()] = std::move(owned);
    }
}

host::Ref<host::Referable> ProjectAssets::find(std::string_view member, std::string_view name) const {
  if (member == "mixers") {
    if (auto it = mixers_.find(name); it != mixers_.end()) return host::Ref<host::Referable>(it->second.get());
  } else if (member == "clips") {
    if (auto it = clips_.find(name); it != clips_.end()) return host::Ref<host::Referable>(it->second.get());
  }
  return {};
}

EngineMixer* ProjectAssets::mixer(std::string_view name) const {
  auto it = mixers_.find(name);
  return it == mixers_.end() ? nullptr : it->second.get();
}

}  // namespace engine
