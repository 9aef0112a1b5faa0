#include "engine/io/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {
namespace {

// Fails with `error` as the real call would.
int refuse(int error) {
  errno = error;
  return -1;
}

}  // namespace

int FileSystem::admit(const FileCall&) { return 0; }

int FileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
  FileCall call{FileCall::Kind::Open, path.native()};
  call.create = (flags & O_CREAT) != 0;
  call.truncate = (flags & O_TRUNC) != 0;
  if (const int error = admit(call)) return refuse(error);
  return ::open(path.c_str(), flags, mode);
}

int FileSystem::writeAll(int fd, const std::filesystem::path& path, const void* bytes, size_t size, int64_t offset) {
  FileCall call{FileCall::Kind::Write, path.native()};
  call.offset = offset;
  call.size = size;
  if (const int error = admit(call)) return refuse(error);
  const auto* data = static_cast<const char*>(bytes);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int FileSystem::fsync(int fd, const std::filesystem::path& path) {
  if (const int error = admit({FileCall::Kind::Sync, path.native()})) return refuse(error);
  return ::fsync(fd);
}

int FileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (const int error = admit({FileCall::Kind::Rename, from.native(), to.native()})) return refuse(error);
  return ::rename(from.c_str(), to.c_str());
}

int FileSystem::remove(const std::filesystem::path& path) {
  if (const int error = admit({FileCall::Kind::Remove, path.native()})) return refuse(error);
  return ::unlink(path.c_str());
}

int FileSystem::syncDirectory(const std::filesystem::path& dir) {
  if (const int error = admit({FileCall::Kind::SyncDirectory, dir.native()})) return refuse(error);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  errno = error;
  return rc;
}

FileSystem& systemFileSystem() {
  static FileSystem system;
  return system;
}

}  // namespace engine
