#pragma once
// Validated contents of project and scene files, ready to be instantiated.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/project/asset_descs.h"
#include "host/math.h"
#include "host/registry.h"

namespace engine {

// One problem found in a file: which file, where in it, and what is wrong.
struct Diagnostic {
  std::string file;
  std::string where;  // object path and field, e.g. "Canvas/Start component 0 (Door).speed"
  std::string what;
  std::string formatted() const { return file + ": " + (where.empty() ? "" : where + ": ") + what; }
};

struct ComponentDesc {
  const host::ClassDescription* cls = nullptr;
  // Field values as written in the file, already checked against the
  // field's type; references still name objects by path.
  std::vector<std::pair<const host::FieldDescription*, nlohmann::json>> fields;
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  int32_t layer = 0;
  bool active = true;
  host::Vec3 position{0, 0, 0};
  host::Vec3 rotation{0, 0, 0};  // Euler degrees
  host::Vec3 scale{1, 1, 1};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
};

struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> roots;
};

// The bounds of a side of the screen, and of a picture drawn of it, in pixels.
inline constexpr int32_t kMinScreenSide = 16;
inline constexpr int32_t kMaxScreenSide = 16384;

struct ProjectDesc {
  std::string name;
  std::filesystem::path file;  // the project file itself
  std::vector<std::filesystem::path> scenes;  // build order, absolute or relative to cwd
  std::vector<std::string> sceneNames;        // parallel to scenes (each scene file's `name`)
  std::vector<std::string> qualityLevels;
  float fixedTimestep = 0.02f;
  host::Vec3 gravity{0, -9.81f, 0};
  // `ignoreLayerCollisions`: layer pairs whose colliders never meet.
  std::vector<std::pair<int32_t, int32_t>> ignoredLayerPairs;
  std::optional<std::filesystem::path> dataDir;  // resolved relative to the project file
  std::map<std::string, ObjectDesc> templates;   // `assets.templates`
  AssetDescs assets;                              // `assets` but its templates: mixers, clips, ...
  host::Vec2 screenSize{1280, 720};               // `screen`: the canvas size in pixels
  std::optional<std::filesystem::path> adsConfig;  // `ads`: the advertising configuration file
};

}  // namespace engine
