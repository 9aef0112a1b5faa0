#pragma once
// Reading the project file and the scene files it lists.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/project/json_document.h"
#include "engine/project/scene_desc.h"
#include "host/registry.h"

namespace engine::files {

// The project file and its templates, with every problem found; scene files
// are not opened. A `scenes` entry that is not a usable path is kept as an
// empty path so positions stay scene indices.
ProjectDesc readProjectFile(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry,
                            std::vector<Diagnostic>& problems);

// Checks and describes the asset kinds of a project's `assets`, all but
// `templates`; `document` (for repeated members) may be null.
AssetDescs readAssets(const Json& assets, JsonDocument* document, const Reporter& report);

// The scene at `index`, fully checked.
SceneDesc readSceneFile(const ProjectDesc& project, size_t index, const host::ScriptRegistry& registry,
                        std::vector<Diagnostic>& problems);

// Only the `name` of the scene at `index`.
std::optional<std::string> readSceneName(const ProjectDesc& project, size_t index, std::vector<Diagnostic>& problems);

// `$schema`, which names the file's JSON Schema for editors: a string, else ignored.
void checkSchemaMember(const Json& value, const Reporter& report);

// Reports scene names used by more than one scene of a project.
class UniqueSceneNames {
 public:
  void note(const ProjectDesc& project, size_t index, const std::string& name, std::vector<Diagnostic>& problems);

 private:
  std::map<std::string, size_t> firstUse_;
};

}  // namespace engine::files
