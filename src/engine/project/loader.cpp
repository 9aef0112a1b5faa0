/*
 * Turns project, scene, object and asset JSON into descriptions by running the readers in
 * engine::files over one shared problem list. The loops over scenes go on after a bad one, so a
 * single call gathers the problems of the later scenes too. Each description is built in a local
 * and moved into the result only if the list is still empty at the end, so a problem in the last
 * step withholds what the earlier steps read. Scene names are compared across files by one
 * UniqueSceneNames per call, fed in the order of `project.scenes`.
 */
#include "engine/project/loader.h"

#include <set>

#include <fmt/format.h>

#include "engine/ad_network/ad_config_file.h"
#include "engine/project/json_document.h"
#include "engine/project/object_parser.h"
#include "engine/project/project_reading.h"

namespace engine {

using files::readProjectFile;
using files::UniqueSceneNames;

LoadResult<ProjectDesc> loadProject(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry) {
  LoadResult<ProjectDesc> result;
  ProjectDesc project = readProjectFile(projectFile, registry, result.problems);
  UniqueSceneNames names;
  for (size_t i = 0; i < project.scenes.size(); ++i) {
    auto name = files::readSceneName(project, i, result.problems);
    if (name) names.note(project, i, *name, result.problems);
    // A scene whose name could not be read still takes a slot, so sceneNames[i] keeps belonging to
    // scenes[i].
    project.sceneNames.push_back(name.value_or(""));
  }
  if (result.problems.empty()) result.value = std::move(project);
  return result;
}

LoadResult<SceneDesc> loadScene(const ProjectDesc& project, int32_t sceneIndex, const host::ScriptRegistry& registry) {
  LoadResult<SceneDesc> result;
  // With 3 scenes, 0 to 2 pass while 3 and -1 are refused; a project without scenes refuses every
  // index. The sign is tested first, so the cast sees only values it keeps unchanged.
  if (sceneIndex < 0 || static_cast<size_t>(sceneIndex) >= project.scenes.size()) {
    result.problems.push_back({files::displayPath(project.file), "scenes",
                               fmt::format("scene index {} is out of range; the project has {} scene{}", sceneIndex,
                                           project.scenes.size(), project.scenes.size() == 1 ? "" : "s")});
    return result;
  }
  SceneDesc scene = files::readSceneFile(project, static_cast<size_t>(sceneIndex), registry, result.problems);
  if (result.problems.empty()) result.value = std::move(scene);
  return result;
}

LoadResult<LoadedProject> loadProjectAndScenes(const std::filesystem::path& projectFile,
                                               const host::ScriptRegistry& registry) {
  LoadResult<LoadedProject> result;
  LoadedProject loaded;
  loaded.project = readProjectFile(projectFile, registry, result.problems);
  UniqueSceneNames names;
  for (size_t i = 0; i < loaded.project.scenes.size(); ++i) {
    SceneDesc scene = files::readSceneFile(loaded.project, i, registry, result.problems);
    // A scene without a usable name has had that reported already.
    if (!scene.name.empty()) names.note(loaded.project, i, scene.name, result.problems);
    // The name has to be copied before the next line moves the scene away. Nameless scenes are
    // pushed as well, which keeps both lists in step with `project.scenes`.
    loaded.project.sceneNames.push_back(scene.name);
    loaded.scenes.push_back(std::move(scene));
  }
  // Problems of the ad configuration follow those of the scenes. Without a configuration `ads`
  // keeps its default value and nothing is reported.
  if (loaded.project.adsConfig) {
    auto config = loadAdConfig(*loaded.project.adsConfig);
    if (auto* problems = std::get_if<std::vector<Diagnostic>>(&config))
      result.problems.insert(result.problems.end(), problems->begin(), problems->end());
    else
      loaded.ads = std::move(std::get<AdSettings>(config));
  }
  if (result.problems.empty()) result.value = std::move(loaded);
  return result;
}

std::vector<Diagnostic> checkProject(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry) {
  return loadProjectAndScenes(projectFile, registry).problems;
}

LoadResult<ObjectDesc> parseObjectDescription(const nlohmann::json& description, const ProjectDesc& project,
                                              const host::ScriptRegistry& registry, std::string_view file) {
  LoadResult<ObjectDesc> result;
  const files::Json object(description);
  std::set<std::string> templateNames;
  for (const auto& [name, t] : project.templates) templateNames.insert(name);
  // The object's own outline is the only root, so a reference path inside it starts with its name:
  // `Door/Handle` for a child of `Door`.
  files::CheckContext context{registry, templateNames, {files::outlineOf(object)}, true, nullptr};
  context.assets = &project.assets;
  const files::Reporter report{std::string(file), &result.problems, {}};
  const auto name = object.is_object() ? object.find("name") : object.end();
  // The name heads the places given in messages. A description that is no object, or has no string
  // name, goes by `(unnamed root)`, and parseObject then reports what is wrong with it.
  const std::string where =
      object.is_object() && name != object.end() && name->is_string() ? name->get<std::string>() : "(unnamed root)";
  ObjectDesc desc = files::parseObject(object, where, context, report);
  if (result.problems.empty()) result.value = std::move(desc);
  return result;
}

LoadResult<AssetDescs> parseAssetDescriptions(const nlohmann::json& assets, std::string_view file) {
  LoadResult<AssetDescs> result;
  const files::Json object(assets);
  const files::Reporter report{std::string(file), &result.problems, {}};
  if (!object.is_object()) {
    report.add("assets", "`assets` must be an object, found " + files::describeJson(object));
    return result;
  }
  AssetDescs descs = files::readAssets(object, nullptr, report);
  if (result.problems.empty()) result.value = std::move(descs);
  return result;
}

}  // namespace engine
