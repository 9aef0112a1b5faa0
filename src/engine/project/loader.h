#pragma once
// Reading and checking project and scene files. Every problem of every file
// is collected with its file and place; nothing is handed out while any remain.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ad_network/ad_settings.h"
#include "engine/project/scene_desc.h"
#include "host/registry.h"

namespace engine {

template <class T>
struct LoadResult {
  std::optional<T> value;            // set only when `problems` is empty
  std::vector<Diagnostic> problems;  // in file order
  bool ok() const { return value.has_value(); }
};

// Reads the project file and its templates, and each scene file's `name`
// (a scene file that is missing or has no usable name is a problem).
LoadResult<ProjectDesc> loadProject(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry);

// Reads and checks the scene at `sceneIndex` of a loaded project.
LoadResult<SceneDesc> loadScene(const ProjectDesc& project, int32_t sceneIndex, const host::ScriptRegistry& registry);

// The project file, its templates, every scene and the advertising
// configuration, each file read once.
struct LoadedProject {
  ProjectDesc project;
  std::vector<SceneDesc> scenes;  // in build order
  AdSettings ads;                 // without a configuration every ad load fails as not configured
};
LoadResult<LoadedProject> loadProjectAndScenes(const std::filesystem::path& projectFile,
                                               const host::ScriptRegistry& registry);

// Every problem of the project file, its templates, every scene file and the
// advertising configuration: all that keeps a run from starting.
std::vector<Diagnostic> checkProject(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry);

// Reads an object description from outside a scene file (scenario files and
// the like). Its reference paths start at the object itself, as in templates;
// Template fields may name the project's templates. `file` names the source
// in diagnostics.
LoadResult<ObjectDesc> parseObjectDescription(const nlohmann::json& description, const ProjectDesc& project,
                                              const host::ScriptRegistry& registry, std::string_view file);

// Reads an `assets` object written outside a project file (tests, tools)
// with the project file's checks and places; `templates` is not read. `file`
// names the source in diagnostics.
LoadResult<AssetDescs> parseAssetDescriptions(const nlohmann::json& assets, std::string_view file);

// Resolves an object path to a live object; an empty Ref when none.
using ObjectResolver = std::function<host::Ref<host::SceneObject>(std::string_view path)>;
// Resolves an asset by the member of `assets` it lives under and its name.
using AssetResolver = std::function<host::Ref<host::Referable>(std::string_view member, std::string_view name)>;

// Builds a field's value from its checked JSON. References are resolved with
// `resolveObject`; a component reference takes the first component of the
// resolved object whose className() is the written class. Values that do not
// fit give the kind's empty value.
host::FieldValue toFieldValue(const host::FieldType& type, const nlohmann::json& value,
                              const ObjectResolver& resolveObject, const AssetResolver& resolveAsset = {});

// A field type in words for listings: "float", "enum (Open, Closed)",
// "array of object reference".
std::string describeFieldType(const host::FieldType& type);

}  // namespace engine
