#pragma once
// Reading JSON text into a document that keeps members in file order and
// remembers members written twice (a plain parse would silently keep one).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/project/diagnostics.h"

namespace engine::files {

// Deeper documents are refused rather than walked: a few hundred levels is
// more than any file needs, and code that walks a document may recurse.
inline constexpr size_t kMaxJsonDepth = 200;

class JsonDocument {
 public:
  // Why a text is not a document.
  struct Failure {
    std::string message;      // "invalid JSON at line 2, column 7: ..." or the nesting limit and where it is passed
    std::string parserError;  // for a syntax error: the JSON parser's own words, when it gave any
    // "is not valid JSON: PARSER'S WORDS", or the nesting limit: how scenario and ad files word it.
    std::string notValidJson() const;
  };
  // A member written again after the first, which is the one kept.
  struct Repeat {
    Json::json_pointer object;  // the object holding it
    std::string place;          // the same as written in messages: `steps[2].expect`, `units["a/1"]`
    std::string name;
  };

  // The document, or why `text` is not one.
  static std::variant<std::unique_ptr<JsonDocument>, Failure> read(std::string_view text);
  // Parses `text`; a failure is reported at the file itself.
  static std::unique_ptr<JsonDocument> parse(std::string_view text, const Reporter& report);

  const Json& root() const { return root_; }
  // Every repeated member, in file order.
  const std::vector<Repeat>& repeats() const { return repeats_; }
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
  std::vector<Repeat> repeats_;
  std::map<const Json*, Duplicates> duplicates_;
};

// The place of member `name` of the value at `place`, as messages write it:
// `steps[2].expect`, `units["a/1"]`; a plain word at the top stands bare.
std::string memberPlace(std::string_view place, std::string_view name);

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
