#include "engine/core/live_reload.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/project/loader.h"

namespace engine {

namespace {

using Status = std::pair<std::filesystem::file_time_type, uintmax_t>;

// When a file changes while it is read, what was read may mix two versions.
std::vector<Status> statusOf(const std::vector<std::filesystem::path>& files) {
  std::vector<Status> out;
  for (const auto& file : files) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    const auto size = error ? 0 : std::filesystem::file_size(file, error);
    out.emplace_back(error ? std::filesystem::file_time_type{} : time, error ? 0 : size);
  }
  return out;
}

}  // namespace

LiveReload::LiveReload(Session& session, FileWatcher& watcher) : session_(session), watcher_(watcher) {
  watchFiles(session.world().scene().activeSceneIndex());
}

void LiveReload::watchFiles(int32_t scene) {
  World& world = session_.world();
  watchedScene_ = scene;
  std::vector<std::filesystem::path> files = {world.project().file};
  if (watchedScene_ >= 0 && static_cast<size_t>(watchedScene_) < world.project().scenes.size())
    files.push_back(world.project().scenes[static_cast<size_t>(watchedScene_)]);
  watcher_.watch(files);
}

LiveReload::Outcome LiveReload::poll(Clock::time_point now) {
  // The game loaded another scene: its file is the one to watch now.
  const int32_t active = session_.world().scene().activeSceneIndex();
  if (active != watchedScene_) watchFiles(active);
  if (watcher_.changed()) due_ = now + kQuiet;
  if (!due_ || now < *due_) return Outcome::Nothing;
  due_.reset();
  const World& world = session_.world();
  std::vector<std::filesystem::path> files = {world.project().file};
  files.insert(files.end(), world.project().scenes.begin(), world.project().scenes.end());
  const auto read = statusOf(files);
  const Outcome outcome = reload([&] { return statusOf(files) == read; });
  // Changed while read, or before the watch began again: read again once quiet.
  if (statusOf(files) != read) due_ = now + kQuiet;
  return outcome;
}

LiveReload::Outcome LiveReload::reload(const std::function<bool()>& unchanged) {
  World& world = session_.world();
  auto loaded = loadProjectAndScenes(world.project().file, world.registry());
  if (!unchanged()) return Outcome::Nothing;  // what was read may mix two versions
  if (!loaded.ok()) {
    problems_ = std::move(loaded.problems);
    watchFiles(watchedScene_);  // a directory that came back is watched again
    return Outcome::Refused;
  }
  const std::string running = world.scene().activeSceneName();
  const auto& scenes = loaded.value->scenes;
  const auto found = std::find_if(scenes.begin(), scenes.end(), [&](const SceneDesc& s) { return s.name == running; });
  if (found == scenes.end()) {
    problems_ = {{world.project().file.string(), "scenes",
                  fmt::format("the running scene `{}` is no longer in the project's scenes", running)}};
    return Outcome::Refused;
  }
  const auto index = static_cast<int32_t>(found - scenes.begin());
  world.replaceScenes(loaded.value->project, std::move(loaded.value->scenes));
  world.scene().load(index);
  watchFiles(index);
  problems_.clear();
  return Outcome::Reloaded;
}

}  // namespace engine
