/*
 * Tells whether any of a set of files changed since the last question, by one of two
 * interchangeable watchers. One keeps a status tuple per file and compares it with a fresh one;
 * the other reads events from a non-blocking inotify descriptor and hands files whose directory it
 * cannot watch to an embedded instance of the first. watch() sets the baseline, and changed()
 * compares against it and moves it forward, so what was reported once is not reported again.
 */
#include "engine/io/file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace engine {

namespace {

class PollingWatcher final : public FileWatcher {
 public:
  void watch(const std::vector<std::filesystem::path>& files) override {
    last_.clear();
    for (const auto& file : files) last_[file] = status(file);
  }

  bool changed() override {
    bool any = false;
    // The loop goes on after the first difference so that each stored status is refreshed;
    // stopping early would leave the other changes to be reported by a later call.
    for (auto& [file, seen] : last_) {
      const Status now = status(file);
      any = any || now != seen;
      seen = now;
    }
    return any;
  }

 private:
  using Status = std::tuple<bool, off_t, int64_t, int64_t, ino_t>;  // there, size, seconds, nanoseconds, inode
  static Status status(const std::filesystem::path& file) {
    struct stat s {};
    // A missing file gives the same tuple on each call and so counts as unchanged; creation and
    // deletion show as a flip of the first element.
    if (::stat(file.c_str(), &s) != 0) return {false, 0, 0, 0, 0};
    return {true, s.st_size, s.st_mtim.tv_sec, s.st_mtim.tv_nsec, s.st_ino};
  }
  std::map<std::filesystem::path, Status> last_;
};

class InotifyWatcher final : public FileWatcher {
 public:
  explicit InotifyWatcher(int fd) : fd_(fd) {}
  ~InotifyWatcher() override { ::close(fd_); }

  void watch(const std::vector<std::filesystem::path>& files) override {
    for (const auto& [wd, dir] : dirs_) inotify_rm_watch(fd_, wd);
    dirs_.clear();
    names_.clear();
    // The result is dropped on purpose: events still queued from the former watches would
    // otherwise count as changes to the new files.
    drain();
    constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                 IN_DELETE_SELF | IN_MOVE_SELF;
    std::vector<std::filesystem::path> polled;
    for (const auto& file : files) {
      const auto absolute = std::filesystem::absolute(file).lexically_normal();
      const std::string dir = absolute.parent_path().string();
      // Two files in one directory get the same descriptor, so /a/x and /a/y make one entry in
      // dirs_ and two in names_.
      const int wd = inotify_add_watch(fd_, dir.c_str(), kEvents);
      if (wd < 0) {
        polled.push_back(file);  // no such directory, or no watches left
        continue;
      }
      dirs_[wd] = dir;
      names_.insert({wd, absolute.filename().string()});
    }
    polled_.watch(polled);
  }

  bool changed() override {
    const bool seen = drain();
    // Both halves run on each call; skipping the poll after an event would leave its baseline
    // stale.
    return polled_.changed() || seen;
  }

 private:
  // Reads every waiting event; true when one concerns a watched file.
  bool drain() {
    bool seen = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more waits
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = event->len ? std::string(event->name) : std::string();
        // Events about the directory itself carry no name and an overflow carries descriptor -1,
        // so the name lookup could not match them; they count as a change by their mask alone.
        if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) || names_.count({event->wd, name}))
          seen = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return seen;
  }

  int fd_;
  PollingWatcher polled_;  // the files whose directory inotify cannot watch
  std::map<int, std::string> dirs_;
  std::set<std::pair<int, std::string>> names_;
};

}  // namespace

std::unique_ptr<FileWatcher> inotifyWatcher() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<InotifyWatcher>(fd);
}

std::unique_ptr<FileWatcher> pollingWatcher() { return std::make_unique<PollingWatcher>(); }

std::unique_ptr<FileWatcher> systemWatcher() {
  if (auto watcher = inotifyWatcher()) return watcher;
  return pollingWatcher();
}

}  // namespace engine
