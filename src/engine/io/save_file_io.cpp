/*
 * Loads a file whole with a readable error text, and replaces one by way of a temporary file in
 * the same directory. The replacement keeps a fixed order: create exclusively, write, fsync,
 * close, rename, clear leftovers of dead processes, flush the directory. The target is not touched
 * before the rename, so a failure in an earlier step costs only the temporary file. The temporary
 * name carries the process id, which the cleanup reads back to tell dead writers from live ones.
 */
#include "engine/io/save_file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string_view>
#include <system_error>

#include "engine/io/input_file.h"

namespace engine {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// Closes on scope exit unless released.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports close's own error.
  int close() {
    const int rc = ::close(fd_);
    // Cleared even when close fails, so that the destructor does not close the number again; by
    // then it may belong to another open file.
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

constexpr std::string_view kTempMarker = ".tmp-";

// "<name>.tmp-<pid>-<counter>-<clock>"; O_EXCL settles any clash.
std::string tempSuffix() {
  // Atomic, so that threads saving at the same time draw different numbers.
  static std::atomic<uint64_t> counter{0};
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return std::string(kTempMarker) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(now % 1000000007);
}

// Removes temporary files beside `file` whose writing process is gone (it
// was killed mid-save); those of live processes may still be in use.
void removeStaleTemps(const std::filesystem::path& dir, const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + std::string(kTempMarker);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = 0;
    const char* digits = name.c_str() + prefix.size();
    const auto [end, parsed] = std::from_chars(digits, name.c_str() + name.size(), pid);
    // For "a.sav.tmp-4242-0-77" the digits start after the marker, and parsing reads 4242 and
    // stops at the dash. If the digits run to the end of the name, *end is the string's
    // terminating null. Ids of zero or below are skipped because kill() takes them for process
    // groups, and the own id because another thread may be saving.
    if (parsed != std::errc() || end == digits || *end != '-' || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests for the process. Only ESRCH means it is gone; EPERM
    // means it lives under another user, so its file stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

}  // namespace

FileBytes readWholeFile(const std::filesystem::path& file, size_t maxBytes) {
  InputFile<std::vector<uint8_t>> read = readInputFile<std::vector<uint8_t>>(file, maxBytes);
  FileBytes result;
  switch (read.failure) {
    // An empty file is a success with empty bytes, so callers must test ok() and not the size.
    case InputFailure::None: result.bytes = std::move(read.bytes); break;
    case InputFailure::NotFound:
    case InputFailure::CannotOpen: result.error = "cannot open " + file.string() + ": " + reason(read.error); break;
    case InputFailure::NotRegularFile: result.error = file.string() + " is not a regular file"; break;
    case InputFailure::TooLarge:
      result.error = file.string() + " is larger than the " + std::to_string(maxBytes) + " bytes a save file may have";
      break;
    case InputFailure::CannotRead: result.error = "cannot read " + file.string() + ": " + reason(read.error); break;
  }
  return result;
}

std::string replaceFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, FileSystem& fs) {
  // A bare file name has an empty parent path, so "." stands in for it. The temporary file shares
  // the target's directory because rename cannot cross file systems.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::filesystem::path temp;
  int created = -1;
  for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
    temp = dir / (file.filename().string() + tempSuffix());
    created = fs.open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another try with a new suffix; other errors end the save at once.
    if (created < 0 && errno != EEXIST)
      return "cannot create a temporary file beside " + file.string() + ": " + reason(errno);
  }
  if (created < 0) return "cannot create a temporary file beside " + file.string() + ": every name tried is taken";
  Fd fd(created);
  const auto fail = [&](const std::string& what) {
    // Copied first, because unlink may overwrite errno.
    const int error = errno;
    ::unlink(temp.c_str());
    return what + ": " + reason(error);
  };
  if (fs.writeAll(fd.get(), temp, bytes.data(), bytes.size()) != 0) return fail("cannot write " + temp.string());
  // The content must be on disk before the rename, or a power loss could leave the real name on
  // data that was never written.
  if (fs.fsync(fd.get(), temp) != 0) return fail("cannot flush " + temp.string() + " to disk");
  if (fd.close() != 0) return fail("cannot write " + temp.string());
  if (fs.rename(temp, file) != 0) return fail("cannot put the new file in place of " + file.string());
  removeStaleTemps(dir, file);
  // The new content is already in place and the temporary name is gone, so this failure is
  // reported without fail() and its unlink.
  if (fs.syncDirectory(dir) != 0)
    return "saved " + file.string() + ", but cannot flush its directory to disk: " + reason(errno);
  return {};
}

}  // namespace engine
