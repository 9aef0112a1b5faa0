#pragma once
// Watching a few files for changes on disk: through inotify where the system
// has it, else by looking at each file's status. Watching never blocks.
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // Watches these files from now on, instead of the ones before.
  virtual void watch(const std::vector<std::filesystem::path>& files) = 0;
  // Whether a watched file was written, replaced, created or deleted since
  // the previous call.
  virtual bool changed() = 0;
};

// Watches the directories of the files, so that a file replaced by a rename
// is still seen, and polls a file whose directory it cannot watch; null when
// inotify is missing.
std::unique_ptr<FileWatcher> inotifyWatcher();
// Compares each file's size, modification time and inode with the previous call's.
std::unique_ptr<FileWatcher> pollingWatcher();
// inotify, else polling.
std::unique_ptr<FileWatcher> systemWatcher();

}  // namespace engine
