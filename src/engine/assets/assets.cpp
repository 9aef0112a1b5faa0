#include "engine/assets/assets.h"

#include "engine/core/engine_access.h"
#include "engine/project/json_numbers.h"

namespace engine {

namespace {

template <class T>
void bind(T& asset, SlotPool& slots) {
  asset.bindSlot(EngineAccess::key(), slots.acquire(static_cast<host::Referable*>(&asset)));
}

// The members of `assets.<member>` when it is an object by name.
template <class F>
void eachNamed(const nlohmann::json& assets, const char* member, F&& f) {
  if (auto m = assets.find(member); m != assets.end() && m->is_object())
    for (const auto& [name, value] : m->items()) f(name, value);
}

template <class Map>
host::Ref<host::Referable> lookUp(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? host::Ref<host::Referable>() : host::Ref<host::Referable>(it->second.get());
}

}  // namespace

ProjectAssets::ProjectAssets(const nlohmann::json& assets, SlotPool& slots) {
  eachNamed(assets, "mixers", [&](const std::string& name, const nlohmann::json& mixer) {
    std::map<std::string, float, std::less<>> parameters;
    if (mixer.contains("parameters") && mixer["parameters"].is_object())
      for (const auto& [p, v] : mixer["parameters"].items())
        if (v.is_number()) parameters[p] = v.get<float>();
    auto owned = std::make_unique<EngineMixer>(name, std::move(parameters));
    bind(*owned, slots);
    mixers_[name] = std::move(owned);
  });
  if (auto c = assets.find("clips"); c != assets.end() && c->is_array())
    for (const auto& entry : *c) {
      // A name, or {"name": NAME, "file": WAV}.
      const bool named = entry.is_object() && entry.contains("name") && entry["name"].is_string();
      if (!entry.is_string() && !named) continue;
      const std::string name = named ? entry["name"].get<std::string>() : entry.get<std::string>();
      std::string file;
      if (named && entry.contains("file") && entry["file"].is_string()) file = entry["file"].get<std::string>();
      auto owned = std::make_unique<EngineClip>(name, std::move(file));
      bind(*owned, slots);
      clips_[name] = std::move(owned);
    }
  eachNamed(assets, "sprites", [&](const std::string& name, const nlohmann::json& sprite) {
    host::Vec2 size{1, 1};
    std::string image;
    if (sprite.is_object()) {
      if (auto s = sprite.find("size"); s != sprite.end()) files::readVector<2>(*s, size);
      if (auto i = sprite.find("image"); i != sprite.end() && i->is_string()) image = i->get<std::string>();
    }
    auto owned = std::make_unique<EngineSprite>(name, size, std::move(image));
    bind(*owned, slots);
    sprites_[name] = std::move(owned);
  });
  eachNamed(assets, "materials", [&](const std::string& name, const nlohmann::json& material) {
    EngineMaterial::Vectors vectors;
    if (material.is_object())
      if (auto v = material.find("vectors"); v != material.end() && v->is_object())
        for (const auto& [property, value] : v->items()) {
          host::Vec4 out{0, 0, 0, 0};
          if (files::readVector<4>(value, out)) vectors[property] = out;
        }
    auto owned = std::make_unique<EngineMaterial>(name, std::move(vectors));
    bind(*owned, slots);
    materials_[name] = std::move(owned);
  });
  eachNamed(assets, "curves", [&](const std::string& name, const nlohmann::json& curve) {
    std::vector<EngineCurve::Key> keys;
    if (curve.is_object())
      if (auto k = curve.find("keys"); k != curve.end() && k->is_array())
        for (const auto& key : *k) {
          if (!key.is_array() || (key.size() != 2 && key.size() != 4)) continue;
          EngineCurve::Key out;
          float v[4] = {0, 0, 0, 0};
          for (size_t i = 0; i < key.size(); ++i) files::readFloat(key[i], v[i]);
          out.time = v[0];
          out.value = v[1];
          if (key.size() == 4) {
            out.inTangent = v[2];
            out.outTangent = v[3];
          }
          keys.push_back(out);
        }
    auto owned = std::make_unique<EngineCurve>(name, std::move(keys));
    bind(*owned, slots);
    curves_[name] = std::move(owned);
  });
  eachNamed(assets, "animatorControllers", [&](const std::string& name, const nlohmann::json& controller) {
    std::vector<std::string> states;
    std::map<std::string, EngineController::Parameter, std::less<>> parameters;
    if (controller.is_object()) {
      if (auto s = controller.find("states"); s != controller.end() && s->is_array())
        for (const auto& state : *s)
          if (state.is_string()) states.push_back(state.get<std::string>());
      if (auto p = controller.find("parameters"); p != controller.end() && p->is_object())
        for (const auto& [parameter, start] : p->items()) {
          float f = 0;
          if (start.is_boolean()) parameters[parameter] = start.get<bool>();
          else if (files::readFloat(start, f)) parameters[parameter] = f;
        }
    }
    auto owned = std::make_unique<EngineController>(name, std::move(states), std::move(parameters));
    bind(*owned, slots);
    controllers_[name] = std::move(owned);
  });
}

host::Ref<host::Referable> ProjectAssets::find(std::string_view member, std::string_view name) const {
  if (member == "mixers") return lookUp(mixers_, name);
  if (member == "clips") return lookUp(clips_, name);
  if (member == "sprites") return lookUp(sprites_, name);
  if (member == "materials") return lookUp(materials_, name);
  if (member == "curves") return lookUp(curves_, name);
  if (member == "animatorControllers") return lookUp(controllers_, name);
  return {};
}

EngineMixer* ProjectAssets::mixer(std::string_view name) const {
  auto it = mixers_.find(name);
  return it == mixers_.end() ? nullptr : it->second.get();
}

EngineMaterial* ProjectAssets::material(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

}  // namespace engine
