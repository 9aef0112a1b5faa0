#include "engine/project/json_document.h"

#include <cctype>
#include <deque>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/io/input_file.h"

namespace engine::files {

namespace {

bool isStructural(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ','; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the token holding byte `last` starts; errors are located at the end of
// the offending token, but people look for its start.
size_t tokenStart(std::string_view text, size_t last) {
  if (last >= text.size()) return text.size();
  size_t i = 0;
  while (i <= last) {
    if (isSpace(text[i])) {
      if (i == last) return i;
      ++i;
      continue;
    }
    const size_t start = i;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (!isStructural(text[i])) {
      while (i + 1 < text.size() && !isSpace(text[i + 1]) && !isStructural(text[i + 1]) && text[i + 1] != '"') ++i;
    }
    if (last <= i) return start;
    ++i;
  }
  return last;
}

// "line L, column C" of byte `at`. Columns count characters, not bytes, and
// not a leading byte order mark.
std::string lineAndColumn(std::string_view text, size_t at) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  if (lineStart == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") lineStart = std::min<size_t>(3, at);
  size_t column = 1;
  for (size_t i = lineStart; i < at; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  return fmt::format("line {}, column {}", line, column);
}

// Where the text first opens a bracket `depth` levels deep (the outermost is 1).
size_t openingAtDepth(std::string_view text, size_t depth) {
  size_t level = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++level == depth) return i;
    } else if (c == ']' || c == '}') {
      --level;
    }
  }
  return text.size();
}

bool isPlainWord(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Builds the document from parser events, keeping the first of repeated
// members and noting where the repeats were.
class DocumentBuilder : public nlohmann::json_sax<Json> {
  using MemberList = std::vector<std::pair<const std::string, Json>>;  // what an ordered object is built on

 public:
  Json root;
  std::vector<JsonDocument::Repeat> repeats;
  bool tooDeep = false;
  std::optional<size_t> errorOffset;  // bytes read, up to the end of the offending token
  std::string errorText;

  bool null() override { return scalar(Json(nullptr)); }
  bool boolean(bool v) override { return scalar(Json(v)); }
  bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(Json(v)); }
  bool string(string_t& v) override { return scalar(Json(std::move(v))); }
  bool binary(binary_t&) override { return false; }  // not produced by JSON text

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    pendingDiscarded_ = discarding_.back() || !keys_.back().insert(name).second;
    // Repeats inside a discarded value would be placed at the kept one.
    if (pendingDiscarded_ && !discarding_.back()) repeats.push_back(repeatOf(name));
    tokens_.push_back({name, false});
    if (pendingDiscarded_) {
      discarded_.emplace_back();
      pending_ = &discarded_.back();
    } else {
      // Appended directly: the key is known to be new, and a lookup would be linear.
      auto& members = static_cast<MemberList&>(open_.back()->get_ref<Json::object_t&>());
      pending_ = &members.emplace_back(name, Json()).second;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    errorOffset = position;
    errorText = ex.what();
    return false;
  }

 private:
  // Puts a value where the parser is; tells whether that place is discarded.
  Json* place(Json value, bool& discarded) {
    if (open_.empty()) {
      root = std::move(value);
      discarded = false;
      return &root;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      tokens_.push_back({std::to_string(parent.size()), true});
      parent.push_back(std::move(value));
      discarded = discarding_.back();
      return &parent.back();
    }
    *pending_ = std::move(value);
    discarded = pendingDiscarded_;
    return pending_;
  }
  bool scalar(Json value) {
    const bool nested = !open_.empty();
    bool discarded = false;
    place(std::move(value), discarded);
    if (nested) tokens_.pop_back();
    return true;
  }
  bool open(Json container) {
    if (open_.size() >= kMaxJsonDepth) {
      tooDeep = true;
      return false;
    }
    bool discarded = false;
    open_.push_back(place(std::move(container), discarded));
    discarding_.push_back(discarded);
    keys_.emplace_back();
    return true;
  }
  bool close() {
    open_.pop_back();
    discarding_.pop_back();
    keys_.pop_back();
    if (!open_.empty()) tokens_.pop_back();
    return true;
  }
  // A repeat of `name` in the innermost open object.
  JsonDocument::Repeat repeatOf(const std::string& name) const {
    JsonDocument::Repeat repeat;
    for (const Token& t : tokens_) {
      repeat.object.push_back(t.text);
      repeat.place = t.index ? fmt::format("{}[{}]", repeat.place, t.text) : memberPlace(repeat.place, t.text);
    }
    repeat.name = name;
    return repeat;
  }

  struct Token {
    std::string text;
    bool index;  // of an array element, else a member name
  };
  std::vector<Json*> open_;     // containers being filled, outermost first
  std::vector<Token> tokens_;   // where the value being read sits
  std::vector<bool> discarding_;     // parallel to open_: inside a repeated member
  std::vector<std::unordered_set<std::string>> keys_;  // parallel to open_: member names so far
  Json* pending_ = nullptr;          // slot for the value after a key
  bool pendingDiscarded_ = false;
  std::deque<Json> discarded_;       // values of repeated members
};

// nlohmann's messages start with "[json.exception...] parse error at ...: ".
std::string syntaxDetail(const std::string& text) {
  std::string detail = text;
  if (auto bracket = detail.find("] "); detail.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
    detail = detail.substr(bracket + 2);
  if (detail.rfind("parse error", 0) == 0)
    if (auto colon = detail.find(": "); colon != std::string::npos) detail = detail.substr(colon + 2);
  // What was last read may hold broken UTF-8 from the file; the column says enough.
  if (auto echo = detail.find("; last read: "); echo != std::string::npos) detail.erase(echo);
  return detail;
}

}  // namespace

std::string JsonDocument::Failure::notValidJson() const {
  return parserError.empty() ? message : "is not valid JSON: " + parserError;
}

std::variant<std::unique_ptr<JsonDocument>, JsonDocument::Failure> JsonDocument::read(std::string_view text) {
  DocumentBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    if (builder.tooDeep)
      return Failure{fmt::format("the JSON nests deeper than {} levels at {}", kMaxJsonDepth,
                                 lineAndColumn(text, openingAtDepth(text, kMaxJsonDepth + 1))),
                     ""};
    if (builder.errorOffset) {
      const size_t at = tokenStart(text, *builder.errorOffset > 0 ? *builder.errorOffset - 1 : 0);
      return Failure{fmt::format("invalid JSON at {}: {}", lineAndColumn(text, at), syntaxDetail(builder.errorText)),
                     builder.errorText};
    }
    return Failure{"invalid JSON", ""};
  }
  auto doc = std::make_unique<JsonDocument>();
  doc->root_ = std::move(builder.root);
  doc->repeats_ = std::move(builder.repeats);
  for (const auto& repeat : doc->repeats_) {
    if (!doc->root_.contains(repeat.object)) continue;
    auto& entry = doc->duplicates_[&doc->root_.at(repeat.object)];
    entry.pointer = repeat.object.to_string();
    entry.names.push_back(repeat.name);
  }
  return doc;
}

std::unique_ptr<JsonDocument> JsonDocument::parse(std::string_view text, const Reporter& report) {
  auto read = JsonDocument::read(text);
  if (auto* failure = std::get_if<Failure>(&read)) {
    report.add("", failure->message);
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<JsonDocument>>(read));
}

std::vector<std::string> JsonDocument::takeDuplicates(const Json& object) {
  auto it = duplicates_.find(&object);
  if (it == duplicates_.end()) return {};
  auto names = std::move(it->second.names);
  duplicates_.erase(it);
  return names;
}

void JsonDocument::reportRemainingDuplicates(const Reporter& report) {
  for (const auto& [node, entry] : duplicates_)
    for (const auto& name : entry.names)
      report.add(entry.pointer.empty() ? "/" : entry.pointer, fmt::format("member `{}` appears more than once", name));
  duplicates_.clear();
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string& text) {
  InputFile<std::string> file = readInputFile(path);
  if (!file.ok()) return describeInputFailure(file.failure);
  text = std::move(file.bytes);
  return std::nullopt;
}

std::unique_ptr<JsonDocument> readJsonFile(const std::filesystem::path& path, std::string_view kind,
                                           const Reporter& referrer, std::string_view referrerWhere) {
  std::string text;
  if (auto failure = readTextFile(path, text)) {
    referrer.add(referrerWhere, fmt::format("cannot read {} `{}`: {}", kind, displayPath(path), *failure));
    return nullptr;
  }
  Reporter own{displayPath(path), referrer.out, {}};
  return JsonDocument::parse(text, own);
}

std::string memberPlace(std::string_view place, std::string_view name) {
  if (!isPlainWord(name)) return fmt::format("{}[{}]", place, Json(std::string(name)).dump());
  return place.empty() ? std::string(name) : fmt::format("{}.{}", place, name);
}

std::string displayPath(const std::filesystem::path& path) { return path.lexically_normal().generic_string(); }

}  // namespace engine::files
