#pragma once
// The few file-system calls the preference store and the save files make to
// change files, behind one seam: every call is shown to admit() first, so a
// test's file system can fail any one of them (a full disk, a failed fsync
// or rename) or follow what a power loss would undo. The store's SQLite
// connection reaches the same seam through a VFS (see prefs/sqlite_seam.h).
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

struct FileCall {
  enum class Kind { Open, Write, Sync, Truncate, Rename, Remove, SyncDirectory };
  FileCall(Kind k, std::string_view p, std::string_view t = {}) : kind(k), path(p), target(t) {}
  Kind kind;
  std::string_view path;    // the file; Rename: its old name; SyncDirectory: the directory
  std::string_view target;  // Rename: the new name
  bool create = false;      // Open: may create the file
  bool truncate = false;    // Open: empties the file
  int64_t offset = 0;       // Write: where; Truncate: the new size
  size_t size = 0;          // Write: how many bytes
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Called before each call is made: 0 lets it go ahead, an errno value makes
  // it fail with that error instead.
  virtual int admit(const FileCall& call);

  // The POSIX calls, each admitted first. Like POSIX, they return -1 and set
  // errno on failure.
  int open(const std::filesystem::path& path, int flags, mode_t mode = 0666);
  // Writes all of `bytes` at `offset`, going on after short writes.
  int writeAll(int fd, const std::filesystem::path& path, const void* bytes, size_t size, int64_t offset = 0);
  int fsync(int fd, const std::filesystem::path& path);
  int rename(const std::filesystem::path& from, const std::filesystem::path& to);
  int remove(const std::filesystem::path& path);
  // Flushes a directory's entries (a rename, a new file) to disk.
  int syncDirectory(const std::filesystem::path& dir);
};

// The machine's own file system: admits every call.
FileSystem& systemFileSystem();

}  // namespace engine
