/*
 * Reads the scene files a project lists, in full through `readSceneFile` or for the name alone
 * through `readSceneName`, and reports scene names used twice. Both readers go through `openScene`
 * and `nameOf`, so they reject the same files and names with the same messages. A full read
 * carries on past a bad name or member, and checks objects against the outline of the whole scene
 * and the project's templates and assets. The project must therefore be read first.
 */
#include <set>

#include <fmt/format.h>

#include "engine/project/json_document.h"
#include "engine/project/object_parser.h"
#include "engine/project/project_reading.h"

namespace engine::files {

namespace {

const std::vector<std::string> kSceneMembers = {"name", "objects"};

std::unique_ptr<JsonDocument> openScene(const ProjectDesc& project, size_t index, std::vector<Diagnostic>& problems) {
  // Adds no message: `readProjectFile` has already reported an entry it stored as an empty path.
  // Trouble opening a file is reported at `scenes[i]` of the project file, where the path is
  // written.
  if (index >= project.scenes.size() || project.scenes[index].empty()) return nullptr;
  const Reporter projectReport{displayPath(project.file), &problems, {}};
  return readJsonFile(project.scenes[index], "scene file", projectReport, fmt::format("scenes[{}]", index));
}

// The scene's `name`, reporting when the file gives no usable one.
std::optional<std::string> nameOf(const Json& root, const Reporter& report) {
  if (!root.is_object()) {
    report.add("", "a scene file must be a JSON object, found " + describeJson(root));
    return std::nullopt;
  }
  const auto name = root.find("name");
  if (name == root.end()) {
    report.add("", "missing required member `name` (a string)");
    return std::nullopt;
  }
  if (!name->is_string() || name->get<std::string>().empty()) {
    report.add("name", "`name` must be a non-empty string, found " + describeJson(*name));
    return std::nullopt;
  }
  return name->get<std::string>();
}

}  // namespace

SceneDesc readSceneFile(const ProjectDesc& project, size_t index, const host::ScriptRegistry& registry,
                        std::vector<Diagnostic>& problems) {
  SceneDesc scene;
  auto document = openScene(project, index, problems);
  if (!document) return scene;
  scene.file = displayPath(project.scenes[index]);
  const Reporter report{scene.file, &problems, {}};
  const Json& root = document->root();
  const auto name = nameOf(root, report);
  // `nameOf` has already reported a root that isn't an object, so this just leaves. A bad name
  // alone doesn't stop the objects from being checked.
  if (!root.is_object()) return scene;
  if (name) scene.name = *name;
  for (const auto& repeated : document->takeDuplicates(root))
    report.add(repeated, fmt::format("member `{}` appears more than once", repeated));

  std::set<std::string> templateNames;
  for (const auto& [templateName, t] : project.templates) templateNames.insert(templateName);
  for (const auto& [key, v] : root.items()) {
    if (key == "name") continue;
    if (key == "$schema") {
      checkSchemaMember(v, report);
    } else if (key == "objects") {
      if (!v.is_array()) {
        report.add(key, "`objects` must be an array of object descriptions, found " + describeJson(v));
        continue;
      }
      // The outline spans the whole array before the first object is parsed, so an object can be
      // checked against siblings further down.
      CheckContext context{registry, templateNames, outlineOfAll(v), false, document.get()};
      context.assets = &project.assets;
      // Objects with problems are added too, which keeps `roots` in step with the positions in the
      // file.
      for (size_t i = 0; i < v.size(); ++i)
        scene.roots.push_back(parseObject(v[i], objectWhere("", v[i], i, "objects"), context, report));
    } else {
      report.add(key, fmt::format("unknown member `{}`{}; a scene file has {}", key, suggestion(key, kSceneMembers),
                                  quotedList(kSceneMembers)));
    }
  }
  document->reportRemainingDuplicates(report);
  return scene;
}

void checkSchemaMember(const Json& value, const Reporter& report) {
  if (!value.is_string()) report.add("$schema", "`$schema` must be the address of a JSON Schema (a string), found " + describeJson(value));
}

std::optional<std::string> readSceneName(const ProjectDesc& project, size_t index, std::vector<Diagnostic>& problems) {
  auto document = openScene(project, index, problems);
  if (!document) return std::nullopt;
  return nameOf(document->root(), Reporter{displayPath(project.scenes[index]), &problems, {}});
}

void UniqueSceneNames::note(const ProjectDesc& project, size_t index, const std::string& name,
                            std::vector<Diagnostic>& problems) {
  // `emplace` leaves an existing entry alone, so later repeats are compared with the first user:
  // if scenes 0, 2 and 5 share a name, both 2 and 5 are reported against 0.
  auto [it, added] = firstUse_.emplace(name, index);
  if (added) return;
  problems.push_back({displayPath(project.scenes[index]), "name",
                      fmt::format("scene name `{}` is already used by scene {} (`{}`); scene names must be unique "
                                  "within a project",
                                  name, it->second, displayPath(project.scenes[it->second]))});
}

}  // namespace engine::files
