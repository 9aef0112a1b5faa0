/*
 * Reads a regular file whole into a byte container under a size limit, and words the reason when
 * that fails. The path is opened first and the checks are made on the descriptor, so the file
 * checked is the file read. The size from fstat serves for an early refusal and the first buffer
 * size; the read loop then runs to end of file and enforces the limit itself.
 */
#include "engine/io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace engine {

template <class Bytes>
InputFile<Bytes> readInputFile(const std::filesystem::path& path, size_t maxBytes) {
  InputFile<Bytes> result;
  // Drops what was read so far, so a failed result carries no partial content. Taking errno as an
  // argument saves it before closer calls close(), which may change it.
  const auto fail = [&](InputFailure failure, int error = 0) {
    result.bytes.clear();
    result.failure = failure;
    result.error = error;
    return result;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return fail(missing ? InputFailure::NotFound : InputFailure::CannotOpen, errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(InputFailure::CannotRead, errno);
  if (!S_ISREG(st.st_mode)) return fail(InputFailure::NotRegularFile);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail(InputFailure::TooLarge);
  // Up to one byte past the limit: the file may have grown since fstat.
  result.bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  for (;;) {
    // A full buffer must grow before the next read, since a read of zero bytes would look like end
    // of file. For a size of 10 the buffer is 11: one read gives 10, the next gives 0. If the file
    // has grown and fills all 11, the buffer becomes 11 * 2 + 4096 = 4118 bytes, or maxBytes + 1
    // if that is less.
    if (got == result.bytes.size()) {
      if (got > maxBytes) return fail(InputFailure::TooLarge);
      result.bytes.resize(std::min(maxBytes + 1, got * 2 + 4096));
    }
    const ssize_t n = ::read(fd, result.bytes.data() + got, result.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(InputFailure::CannotRead, errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail(InputFailure::TooLarge);
  result.bytes.resize(got);
  return result;
}

// The template's body is in this source file, so a further container type needs its own
// instantiation here to link.
template InputFile<std::string> readInputFile(const std::filesystem::path&, size_t);
template InputFile<std::vector<uint8_t>> readInputFile(const std::filesystem::path&, size_t);

std::string describeInputFailure(InputFailure failure, size_t maxBytes) {
  switch (failure) {
    case InputFailure::None: return {};
    case InputFailure::NotFound: return "not found";
    case InputFailure::CannotOpen: return "cannot be opened";
    case InputFailure::NotRegularFile: return "not a regular file";
    case InputFailure::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
    case InputFailure::CannotRead: return "cannot be read";
  }
  return {};
}

}  // namespace engine
