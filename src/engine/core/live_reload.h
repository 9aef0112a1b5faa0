#pragma once
// Live reload: the running scene is loaded again when its file or the
// project file changes on disk. The store, the save files and process-wide
// values stay, being the session's. Files are read whole and checked before
// anything changes: a file that does not load leaves the running scene as it
// is, with its problems kept until a later change loads.
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/session.h"
#include "engine/io/file_watch.h"

namespace engine {

class LiveReload {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the files must stay unchanged before they are read: an editor's
  // save, or a copy, may be several writes.
  static constexpr Clock::duration kQuiet = std::chrono::milliseconds(200);

  LiveReload(Session& session, FileWatcher& watcher);

  enum class Outcome { Nothing, Reloaded, Refused };
  // Between frames. Reloaded: the scene loads again at the end of the next
  // frame. Refused: problems() holds why.
  Outcome poll(Clock::time_point now);

  // Why the last change did not load; empty once one loads.
  const std::vector<Diagnostic>& problems() const { return problems_; }

 private:
  void watchFiles(int32_t scene);
  // `unchanged`: whether the files are as they were when reading began.
  Outcome reload(const std::function<bool()>& unchanged);

  Session& session_;
  FileWatcher& watcher_;
  int32_t watchedScene_ = -1;
  std::optional<Clock::time_point> due_;
  std::vector<Diagnostic> problems_;
};

}  // namespace engine
