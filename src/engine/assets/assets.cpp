#include "engine/assets/assets.h"

#include "engine/core/engine_access.h"

namespace engine {

namespace {

// Binds `asset` to a slot and files it under its name; a later one of the
// same name takes its place.
template <class T>
void add(std::map<std::string, std::unique_ptr<T>, std::less<>>& map, std::unique_ptr<T> asset, SlotPool& slots) {
  asset->bindSlot(EngineAccess::key(), slots.acquire(static_cast<host::Referable*>(asset.get())));
  std::string name = asset->name();
  map[std::move(name)] = std::move(asset);
}

template <class Map>
host::Ref<host::Referable> lookUp(const Map& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? host::Ref<host::Referable>() : host::Ref<host::Referable>(it->second.get());
}

}  // namespace

ProjectAssets::ProjectAssets(const AssetDescs& assets, SlotPool& slots) {
  for (const MixerDesc& m : assets.mixers) add(mixers_, std::make_unique<EngineMixer>(m.name, m.parameters), slots);
  for (const ClipDesc& c : assets.clips) add(clips_, std::make_unique<EngineClip>(c.name, c.file), slots);
  for (const SpriteDesc& s : assets.sprites) add(sprites_, std::make_unique<EngineSprite>(s.name, s.size, s.image), slots);
  for (const MaterialDesc& m : assets.materials)
    add(materials_, std::make_unique<EngineMaterial>(m.name, m.vectors), slots);
  for (const CurveDesc& c : assets.curves) add(curves_, std::make_unique<EngineCurve>(c.name, c.keys), slots);
  for (const ControllerDesc& c : assets.controllers)
    add(controllers_, std::make_unique<EngineController>(c.name, c.states, c.parameters), slots);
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
