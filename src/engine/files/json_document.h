#pragma once
// Reading JSON text into a document that keeps members in file order and
// remembers members written twice (a plain parse would silently keep one).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/diagnostics.h"

namespace engine::files {

// Deeper documents are refused rather than walked recursively.
inline constexpr size_t kMaxJsonDepth = 200;

class JsonDocument {
 public:
  // Parses `text`; syntax errors (with line and column) go to `report`.
  static std::unique_ptr<JsonDocument> parse(std::string_view text, const Reporter& report);

  const Json& root() const { return root_; }
  // Member names written more than once in `object`; each is handed out once.
  std::vector<std::string> takeDuplicates(const Json& object);
  // Reports every duplicate no check has taken, placed by JSON pointer.
  void reportRemainingDuplicates(const Reporter& report);

 private:
  struct Duplicates {
    std::string pointer;
    std::vector<std::string> names;
  };
  Json root_;
  std::map<const Json*, Duplicates> duplicates_;
};

// The whole file, or why it could not be read ("not found", "not a regular file", ...).
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string& text);

// Reads and parses a JSON file. A file that cannot be read is reported by
// `referrer` at `referrerWhere` (naming the file as `kind`); syntax errors are
// reported against the file itself.
std::unique_ptr<JsonDocument> readJsonFile(const std::filesystem::path& path, std::string_view kind,
                                           const Reporter& referrer, std::string_view referrerWhere);

// How paths are shown in diagnostics.
std::string displayPath(const std::filesystem::path& path);

}  // namespace engine::files
