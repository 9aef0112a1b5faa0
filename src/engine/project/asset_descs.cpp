/*
 * Lists the names of one asset kind, chosen by its member key under `assets`, as copies in stored
 * order.
 */
#include "engine/project/asset_descs.h"

namespace engine {

namespace {

template <class Desc>
std::vector<std::string> namesOf(const std::vector<Desc>& descs) {
  std::vector<std::string> names;
  names.reserve(descs.size());
  for (const Desc& d : descs) names.push_back(d.name);
  return names;
}

}  // namespace

std::vector<std::string> AssetDescs::names(std::string_view member) const {
  if (member == "mixers") return namesOf(mixers);
  if (member == "clips") return namesOf(clips);
  if (member == "sprites") return namesOf(sprites);
  if (member == "materials") return namesOf(materials);
  if (member == "curves") return namesOf(curves);
  if (member == "animatorControllers") return namesOf(controllers);
  // An unknown member, and `templates` too, gives an empty list rather than an error.
  return {};
}

}  // namespace engine
