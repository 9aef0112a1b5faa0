#pragma once
// The project's shared assets (all but templates) as its `assets` describes
// them, checked by the project reader. The run's assets are built from them
// and asset fields are checked against their names.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/math.h"

namespace engine {

struct MixerDesc {
  std::string name;
  std::map<std::string, float, std::less<>> parameters;  // exposed parameters and their start values
  bool operator==(const MixerDesc&) const = default;
};

struct ClipDesc {
  std::string name;
  std::string file;  // the WAV file as written (relative to the project); empty: silent
  bool operator==(const ClipDesc&) const = default;
};

struct SpriteDesc {
  std::string name;
  host::Vec2 size{1, 1};  // world units
  std::string image;      // as written; empty: none
  bool operator==(const SpriteDesc&) const = default;
};

struct MaterialDesc {
  std::string name;
  std::map<std::string, host::Vec4, std::less<>> vectors;
  bool operator==(const MaterialDesc&) const = default;
};

struct CurveKey {
  float time = 0, value = 0;
  std::optional<float> inTangent, outTangent;
  bool operator==(const CurveKey&) const = default;
};

struct CurveDesc {
  std::string name;
  std::vector<CurveKey> keys;  // times increasing
  bool operator==(const CurveDesc&) const = default;
};

struct ControllerDesc {
  using Parameter = std::variant<float, bool>;
  std::string name;
  std::vector<std::string> states;                           // the first is where an animator starts
  std::map<std::string, Parameter, std::less<>> parameters;  // start values
  bool operator==(const ControllerDesc&) const = default;
};

// Each named kind in name order; clips in file order.
struct AssetDescs {
  std::vector<MixerDesc> mixers;
  std::vector<ClipDesc> clips;
  std::vector<SpriteDesc> sprites;
  std::vector<MaterialDesc> materials;
  std::vector<CurveDesc> curves;
  std::vector<ControllerDesc> controllers;            // `animatorControllers`
  nlohmann::json others = nlohmann::json::object();  // members for asset kinds to come, as written
  bool operator==(const AssetDescs&) const = default;

  // The names under `assets.<member>` ("mixers", "clips", ...), in the order above.
  std::vector<std::string> names(std::string_view member) const;
};

}  // namespace engine
