#include "engine/prefs/move_aside.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string>

namespace engine {
namespace {

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-journal", "-wal", "-shm"};

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

bool taken(const std::filesystem::path& base) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(base, ec))) return true;
  for (const char* suffix : kCompanionSuffixes)
    if (std::filesystem::exists(std::filesystem::symlink_status(base.string() + suffix, ec))) return true;
  return false;
}

// The error of a search in which every name was taken.
class NoFreeName : public std::error_category {
 public:
  const char* name() const noexcept override { return "move aside"; }
  std::string message(int) const override {
    return fmt::format("the {} names tried for the moved file are all taken", kMoveAsideNames);
  }
};

bool renamed(FileSystem& fs, const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
  if (fs.rename(from, to) == 0) return true;
  error = std::error_code(errno, std::system_category());
  return false;
}

}  // namespace

std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& error, FileSystem& fs) {
  static const NoFreeName noFreeName;
  error.clear();
  const std::string stem = file.string() + ".corrupt-" + utcStamp();
  std::filesystem::path target = stem;
  for (int n = 2; taken(target); ++n) {
    if (n > kMoveAsideNames) {
      error = std::error_code(1, noFreeName);
      return {};
    }
    target = fmt::format("{}-{}", stem, n);
  }

  if (!renamed(fs, file, target, error)) return {};
  // The companions belong to the moved file; left behind, SQLite would
  // apply them to the fresh store.
  for (const char* suffix : kCompanionSuffixes) {
    const std::filesystem::path companion = file.string() + suffix;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) continue;
    if (!renamed(fs, companion, target.string() + suffix, error)) return {};
  }
  return target;
}

}  // namespace engine
