#pragma once
// Shared helpers of the preference store tests.
#include "support/temp_dir.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/services.h"

namespace engine::prefs_test {

namespace fs = std::filesystem;

class RecordingLog : public host::Log {
 public:
  void info(std::string_view line) override { infos.emplace_back(line); }
  void error(std::string_view line) override { errors.emplace_back(line); }
  std::vector<std::string> infos;
  std::vector<std::string> errors;
};

using testsupport::TempDir;

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file through a connection of its own.
inline void execSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// SQLite's file change counter (header bytes 24..27): goes up by one with
// every committed write transaction in rollback-journal mode.
inline uint32_t fileChangeCounter(const fs::path& file) {
  const std::string bytes = readBytes(file);
  if (bytes.size() < 28) return 0;
  uint32_t counter = 0;
  for (int i = 24; i < 28; ++i) counter = (counter << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
  return counter;
}

// Files in `dir` whose name starts with `prefix`, sorted.
inline std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace engine::prefs_test
