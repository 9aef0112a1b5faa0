/*
 * Turns a project's JSON file into a `ProjectDesc`, adding problems to the caller's list and
 * reading on, so that one run can report many mistakes. `readProjectFile` builds a `ProjectReader`
 * for a single `read()`, which parses the document, reports repeated and missing members, then
 * hands the present ones to `member`. A rejected screen size or list of quality levels leaves the
 * default standing, while a rejected scene leaves an empty path. The parsed document is kept
 * throughout because it also tracks repeated members, whose leftovers are reported last.
 */
#include <set>

#include <fmt/format.h>

#include "engine/project/json_document.h"
#include "engine/project/json_numbers.h"
#include "engine/project/object_parser.h"
#include "engine/project/project_reading.h"

namespace engine::files {

namespace {

// Feeds both the spelling suggestion and the list in the unknown-member message, so it has to
// match the branches of `member`. `$schema` is accepted there but not offered here.
const std::vector<std::string> kProjectMembers = {"name",    "scenes", "qualityLevels", "fixedTimestep", "gravity",
                                                  "dataDir", "assets", "screen",        "ads", "ignoreLayerCollisions"};

// The outline holds just this one object, since a template is its own root. `document` is the one
// `object` was parsed from: the project's for an inline template, the template file's otherwise.
ObjectDesc readTemplate(const Json& object, const std::set<std::string>& templateNames, const AssetDescs& assets,
                        const host::ScriptRegistry& registry, JsonDocument* document, const Reporter& report) {
  CheckContext context{registry, templateNames, {outlineOf(object)}, true, document};
  context.assets = &assets;
  const auto name = object.is_object() ? object.find("name") : object.end();
  const std::string where =
      object.is_object() && name != object.end() && name->is_string() ? name->get<std::string>() : "(unnamed root)";
  return parseObject(object, where, context, report);
}

// Good for one `read()`: the result is moved out of `project_` on return, early returns included.
// The registry and the list of problems are not copied and have to outlive the reader.
class ProjectReader {
 public:
  ProjectReader(const std::filesystem::path& file, const host::ScriptRegistry& registry,
                std::vector<Diagnostic>& problems)
      : registry_(registry), dir_(file.parent_path()), report_{displayPath(file), &problems, {}} {
    project_.file = file;
    project_.qualityLevels = {"Low", "Medium", "High"};
  }

  ProjectDesc read() {
    document_ = readJsonFile(project_.file, "project file", report_, "");
    if (!document_) return std::move(project_);
    const Json& root = document_->root();
    if (!root.is_object()) {
      report_.add("", "a project file must be a JSON object, found " + describeJson(root));
      return std::move(project_);
    }
    // Taken here to get a message of their own; `reportRemainingDuplicates` runs after the members
    // so that the asset and template code has had its turn first.
    for (const auto& name : document_->takeDuplicates(root))
      report_.add(name, fmt::format("member `{}` appears more than once", name));
    for (const char* required : {"name", "scenes"})
      if (!root.contains(required))
        report_.add("", fmt::format("missing required member `{}` ({})", required,
                                    std::string_view(required) == "name" ? "a string" : "an array of scene files"));
    for (const auto& [key, v] : root.items()) member(key, v);
    document_->reportRemainingDuplicates(report_);
    return std::move(project_);
  }

 private:
  void member(const std::string& key, const Json& v) {
    const auto wrong = [&](const std::string& expected) {
      report_.add(key, fmt::format("`{}` must be {}, found {}", key, expected, describeJson(v)));
    };
    if (key == "name") {
      if (v.is_string() && !v.get<std::string>().empty()) project_.name = v.get<std::string>();
      else wrong("a non-empty string");
    } else if (key == "scenes") {
      if (!v.is_array() || v.empty()) {
        wrong("an array of at least one scene file path");
        return;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_string() && !v[i].get<std::string>().empty()) {
          // `/` joins a relative entry to the project's directory and lets an absolute one replace
          // it: `levels/a.json` for a project in `game` becomes `game/levels/a.json`.
          project_.scenes.push_back(dir_ / v[i].get<std::string>());
        } else {
          report_.add(fmt::format("scenes[{}]", i), "a scene entry must be a file path (a non-empty string), found " +
                                                        describeJson(v[i]));
          // Holds the slot so later scenes keep their index. With ["a.json", 5, "c.json"] the last
          // stays scene 2, and `openScene` returns null for the empty slot without a second
          // message.
          project_.scenes.emplace_back();
        }
      }
    } else if (key == "qualityLevels") {
      // One bad entry rejects the whole list and keeps the defaults. Emptiness is tested first
      // because the loop would accept an empty array.
      bool ok = v.is_array() && !v.empty();
      if (ok)
        for (const auto& level : v) ok = ok && level.is_string() && !level.get<std::string>().empty();
      if (!ok) {
        wrong("an array of at least one name (non-empty strings)");
        return;
      }
      project_.qualityLevels.clear();
      for (const auto& level : v) project_.qualityLevels.push_back(level.get<std::string>());
    } else if (key == "fixedTimestep") {
      float delta = 0;
      if (readFloat(v, delta) && delta > 0) project_.fixedTimestep = delta;
      else wrong("a number greater than 0 (seconds)");
    } else if (key == "gravity") {
      if (!readVector<3>(v, project_.gravity)) wrong("an array of 3 numbers");
    } else if (key == "ignoreLayerCollisions") {
      layerPairs(v);
    } else if (key == "dataDir") {
      // JSON can carry a NUL as an escape, and system calls that take C strings would cut the path
      // there, naming another directory than the one written.
      if (!v.is_string()) wrong("a directory path (a string)");
      else if (v.get<std::string>().find('\0') != std::string::npos) wrong("a directory path without a NUL character");
      else project_.dataDir = dir_ / v.get<std::string>();
    } else if (key == "assets") {
      if (v.is_object()) assets(v);
      else wrong("an object");
    } else if (key == "screen") {
      screen(v);
    } else if (key == "$schema") {
      checkSchemaMember(v, report_);
    } else if (key == "ads") {
      if (v.is_string() && !v.get<std::string>().empty()) project_.adsConfig = dir_ / v.get<std::string>();
      else wrong("the path of the advertising configuration (a string)");
    } else {
      report_.add(key, fmt::format("unknown member `{}`{}; a project file has {}", key,
                                   suggestion(key, kProjectMembers), quotedList(kProjectMembers)));
    }
  }

  void assets(const Json& assets) {
    // Has to precede the templates: `readTemplate` points its context at `project_.assets`.
    project_.assets = readAssets(assets, document_.get(), report_);
    const auto templates = assets.find("templates");
    if (templates == assets.end()) return;
    if (!templates->is_object()) {
      report_.add("assets.templates",
                  "`templates` must be an object mapping template names to object descriptions or template file "
                  "paths, found " +
                      describeJson(*templates));
      return;
    }
    for (const auto& name : document_->takeDuplicates(*templates))
      report_.add("assets.templates." + name, fmt::format("template `{}` is defined more than once", name));
    // Collected before any template is parsed, so each is checked against the full set: names that
    // come later count, and so do names whose own entry turns out bad.
    std::set<std::string> names;
    for (const auto& [name, t] : templates->items()) names.insert(name);

    for (const auto& [name, t] : templates->items()) {
      const std::string where = "assets.templates." + name;
      if (name.empty()) {
        report_.add(where, "a template name may not be empty");
      } else if (t.is_object()) {
        // Problems inside an inline template are still in the project file, so the prefix tells
        // where; a template file reports under its own path with no prefix.
        Reporter inlined{report_.file, report_.out, where};
        project_.templates[name] = readTemplate(t, names, project_.assets, registry_, document_.get(), inlined);
      } else if (t.is_string() && !t.get<std::string>().empty()) {
        const auto path = dir_ / t.get<std::string>();
        // Lives for this pass of the loop, so its leftover repeated members are reported below,
        // before it goes. If the file can't be read, the name gets no entry in `templates`.
        auto document = readJsonFile(path, "template file", report_, where);
        if (!document) continue;
        Reporter own{displayPath(path), report_.out, {}};
        project_.templates[name] = readTemplate(document->root(), names, project_.assets, registry_, document.get(), own);
        document->reportRemainingDuplicates(own);
      } else {
        report_.add(where, "a template must be an object description or the path of a template file, found " +
                               describeJson(t));
      }
    }
  }

  // `screen`: [WIDTH, HEIGHT], whole pixels within the bounds of a picture.
  void screen(const Json& v) {
    // Filled first and copied when both sides pass, so [1920, 8] leaves 1280 by 720 untouched:
    // 1920 fits, 8 is below 16 and `ok` turns false.
    int32_t side[2] = {0, 0};
    bool ok = v.is_array() && v.size() == 2;
    for (size_t i = 0; ok && i < 2; ++i)
      ok = readInt32(v[i], side[i]) == IntReading::Ok && side[i] >= kMinScreenSide && side[i] <= kMaxScreenSide;
    if (ok) {
      project_.screenSize = {side[0], side[1]};
      return;
    }
    const bool numbers = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
    report_.add("screen", fmt::format("`screen` must be [width, height] in whole pixels, each from {} to {}, found {}",
                                      kMinScreenSide, kMaxScreenSide, numbers ? v.dump() : describeJson(v)));
  }

  // `ignoreLayerCollisions`: [[LAYER, LAYER], ...], layers 0 to 31.
  void layerPairs(const Json& v) {
    if (!v.is_array()) return report_.add("ignoreLayerCollisions", "expects a list of layer pairs [A, B], found " + describeJson(v));
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& pair = v[i];
      int32_t a = -1, b = -1;
      // The length test guards the two index accesses. [8, 9] is stored as (8, 9), while [8, 32]
      // is reported and skipped; unlike in `scenes`, no placeholder is kept. A layer paired with
      // itself passes.
      const bool ok = pair.is_array() && pair.size() == 2 && readInt32(pair[0], a) == IntReading::Ok &&
                      readInt32(pair[1], b) == IntReading::Ok && a >= 0 && a <= 31 && b >= 0 && b <= 31;
      if (ok) project_.ignoredLayerPairs.emplace_back(a, b);
      else report_.add(fmt::format("ignoreLayerCollisions[{}]", i), "expects a pair [A, B] of layers 0 to 31, found " + describeJson(pair));
    }
  }

  const host::ScriptRegistry& registry_;
  // Empty when the project path has no directory part; joined paths then stay relative to the
  // working directory.
  const std::filesystem::path dir_;
  Reporter report_;
  ProjectDesc project_;
  std::unique_ptr<JsonDocument> document_;
};

}  // namespace

ProjectDesc readProjectFile(const std::filesystem::path& projectFile, const host::ScriptRegistry& registry,
                            std::vector<Diagnostic>& problems) {
  return ProjectReader(projectFile, registry, problems).read();
}

}  // namespace engine::files
