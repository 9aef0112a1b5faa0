#pragma once
// A file system for tests: counts the calls that change files, fails the Nth
// (once, or it and every one after), and can drop every write that was
// never synced, as a power loss would.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/file_system.h"

namespace testsupport {

class FaultyFileSystem : public engine::FileSystem {
 public:
  enum class Mode { Once, FromThenOn };

  // Fails call number `n` (1 = the next one) with `error`.
  void failCall(int n, Mode mode, int error = EIO) {
    failAt_ = calls_ + n;
    mode_ = mode;
    error_ = error;
  }
  // Fails every call for which `fault` gives an errno value, until cleared.
  std::function<int(const engine::FileCall&)> fault;
  void heal() {
    failAt_ = 0;
    fault = {};
  }

  int calls() const { return calls_; }
  int failures() const { return failures_; }
  // "write prefs.sqlite3-journal", one per call so far.
  const std::vector<std::string>& trace() const { return trace_; }

  int admit(const engine::FileCall& call) override {
    ++calls_;
    trace_.push_back(describe(call));
    int error = fault ? fault(call) : 0;
    if (failAt_ != 0 && (calls_ == failAt_ || (mode_ == Mode::FromThenOn && calls_ > failAt_))) error = error_;
    if (error != 0) {
      ++failures_;
      return error;
    }
    remember(call);
    return 0;
  }

  // Puts back every file as it was when last synced: unsynced writes and
  // truncations are lost, files created and never synced are gone, and
  // renames and removals not followed by a sync of their directory are
  // undone.
  void dropUnsyncedWrites() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      if (it->content) {
        std::ofstream out(it->path, std::ios::binary | std::ios::trunc);
        out << *it->content;
      } else {
        std::error_code ec;
        std::filesystem::remove(it->path, ec);
      }
    }
    undo_.clear();
  }

 private:
  // What a file held before an unsynced change: nullopt when it did not exist.
  struct Undo {
    std::string path;
    std::optional<std::string> content;
    bool directoryEntry;  // undone only by syncing the directory
  };

  static std::optional<std::string> contentOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;  // a directory has no bytes to keep
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  bool pendingContent(const std::string& path) const {
    for (const Undo& u : undo_)
      if (!u.directoryEntry && u.path == path) return true;
    return false;
  }

  void remember(const engine::FileCall& call) {
    using Kind = engine::FileCall::Kind;
    const std::string path(call.path);
    switch (call.kind) {
      case Kind::Open:
        if (!call.create && !call.truncate) break;
        [[fallthrough]];
      case Kind::Write:
      case Kind::Truncate:
        if (!pendingContent(path)) undo_.push_back({path, contentOf(path), false});
        break;
      case Kind::Sync:
        std::erase_if(undo_, [&](const Undo& u) { return !u.directoryEntry && u.path == path; });
        break;
      case Kind::Rename: {
        const std::string target(call.target);
        undo_.push_back({target, contentOf(target), true});
        undo_.push_back({path, contentOf(path), true});
        break;
      }
      case Kind::Remove:
        undo_.push_back({path, contentOf(path), true});
        break;
      case Kind::SyncDirectory:
        std::erase_if(undo_, [&](const Undo& u) {
          return u.directoryEntry && std::filesystem::path(u.path).parent_path() == std::filesystem::path(path);
        });
        break;
    }
  }

  static std::string describe(const engine::FileCall& call) {
    static const char* const kNames[] = {"open", "write", "sync", "truncate", "rename", "remove", "sync directory"};
    return std::string(kNames[static_cast<int>(call.kind)]) + " " +
           std::filesystem::path(call.path).filename().string();
  }

  int calls_ = 0;
  int failures_ = 0;
  int failAt_ = 0;
  Mode mode_ = Mode::Once;
  int error_ = EIO;
  std::vector<std::string> trace_;
  std::vector<Undo> undo_;
};

}  // namespace testsupport
