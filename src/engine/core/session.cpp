/*
 * Builds one run from a project file. Loading comes first, and its problems are returned before
 * anything else is made. The log, preference store, ads and audio are then set up ahead of the
 * world, which gets plain pointers to them while the session owns them.
 */
#include "engine/core/session.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/project/loader.h"
#include "engine/ui/widget_checks.h"

namespace engine {

std::string dataDirName(const std::string& projectName) {
  // Joined to the base path, either name would mean the base folder itself or its parent, not a
  // folder inside it.
  if (projectName == "." || projectName == "..") return projectName == "." ? "%2E" : "%2E%2E";
  std::string name;
  for (const char c : projectName) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test,
    // escaping UTF-8 names.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) name += fmt::format("%{:02X}", byte);
    else name += c;
  }
  return name;
}

std::filesystem::path resolveDataDir(const std::optional<std::filesystem::path>& explicitDir, const ProjectDesc& project) {
  if (explicitDir) return *explicitDir;
  if (project.dataDir) return *project.dataDir;
  std::filesystem::path base;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "eightworlds" / dataDirName(project.name);
}

std::variant<std::unique_ptr<Session>, std::vector<Diagnostic>> Session::open(const SessionOptions& options) {
  auto loaded = loadProjectAndScenes(options.projectFile, *options.registry);
  if (!loaded.value) return loaded.problems;
  auto& project = loaded.value->project;

  // Pointers to members are handed out below; on the heap the session keeps its address when the
  // unique_ptr is returned.
  std::unique_ptr<Session> s(new Session());
  s->log_.setEcho(options.echo);
  s->dataDir_ = resolveDataDir(options.dataDir, project);
  s->prefs_ = std::make_unique<SqlitePreferenceStore>(s->dataDir_, s->log_);
  s->ads_ = std::make_unique<SimulatedAdNetwork>(std::move(loaded.value->ads), &s->log_);
  // Scene data the game survives: reported once, before the run.
  for (const SceneDesc& scene : loaded.value->scenes)
    for (const Diagnostic& d : checkSliderRanges(scene)) s->log_.error(d.formatted());
  if (options.openAudio)
    s->audio_ = options.openAudio(project.file.parent_path(), [&log = s->log_](const std::string& e) { log.error(e); });
  WorldOptions w;
  // `project` refers into `loaded`, so its data directory, name and file path must be read before
  // this move.
  w.project = std::move(project);
  w.scenes = std::move(loaded.value->scenes);
  w.registry = options.registry;
  w.rereadScenes = true;
  w.prefs = s->prefs_.get();
  w.flushPrefs = [store = s->prefs_.get()] { store->flush(); };
  w.dataDir = s->dataDir_.string();
  w.log = &s->log_;
  w.note = options.note;
  w.debugRay = options.debugRay;
  w.saveFiles = &s->saveFiles_;
  w.ads = s->ads_.get();
  s->adSurface_ = std::make_unique<NetworkAdSurface>(*s->ads_);
  w.adSurface = s->adSurface_.get();
  w.audio = s->audio_.get();
  w.betweenFrames.push_back([ads = s->ads_.get()] { ads->deliverPending(); });
  s->world_ = std::make_unique<World>(std::move(w));
  return s;
}

Session::~Session() = default;

}  // namespace engine
