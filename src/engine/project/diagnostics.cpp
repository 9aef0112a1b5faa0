/*
 * Stores problems and supplies the wording they share. Reporter::add() joins scope and place and
 * appends to the caller's list. describeJson() words the value that was found, while suggestion()
 * turns the result of closestName() into a hint for a misspelled name.
 */
#include "engine/project/diagnostics.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace engine::files {

// Scope `door` and place `size` give `door: size`; if either is empty the other stands alone.
// `out` must be set before this is called.
void Reporter::add(std::string_view where, std::string what) const {
  std::string place;
  if (scope.empty()) place = where;
  else if (where.empty()) place = scope;
  else place = scope + ": " + std::string(where);
  out->push_back({file, std::move(place), std::move(what)});
}

namespace {

// In bytes, with the closing dots included.
constexpr size_t kMaxShown = 40;
constexpr size_t kMaxSuggested = 64;  // longer names are not typos of ours

// Cuts at a character boundary so messages stay valid UTF-8.
std::string shortened(const std::string& text) {
  if (text.size() <= kMaxShown) return text;
  // Leaves room for the three dots: 41 bytes of plain ASCII become 37 plus "...".
  size_t cut = kMaxShown - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

std::string lowered(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for a negative char, which bytes of UTF-8 text can
  // be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits between two names, a swap of neighbours counting as one edit.
size_t editDistance(const std::string& a, const std::string& b) {
  // `d[i][j]` is the cost of turning the first i characters of `a` into the first j of `b`.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Makes `form` and `from` one edit apart instead of two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string describeJson(const Json& value) {
  // The replace handler substitutes invalid UTF-8, where the default one would throw while a
  // message is being built.
  const auto dumped = [&] { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number " + dumped();
    case Json::value_t::string: return "string " + shortened(dumped());
    case Json::value_t::array:
      if (value.empty()) return "an empty array";
      return fmt::format("an array of {} element{}", value.size(), value.size() == 1 ? "" : "s");
    case Json::value_t::object: {
      if (value.empty()) return "an empty object";
      std::vector<std::string> keys;
      for (const auto& [key, member] : value.items()) keys.push_back(key);
      return "an object with members " + quotedList(keys);
    }
    default: return "an unsupported value";
  }
}

std::optional<std::string> closestName(std::string_view name, const std::vector<std::string>& candidates) {
  if (name.size() > kMaxSuggested) return std::nullopt;
  const std::string wanted = lowered(name);
  // A third of the length, but at least 1: four letters allow one edit, nine allow three.
  const size_t limit = std::max<size_t>(1, wanted.size() / 3);
  std::optional<std::string> best;
  // One past the limit, so the strict comparison accepts distances up to the limit. On a tie the
  // earlier candidate stays.
  size_t bestDistance = limit + 1;
  for (const auto& c : candidates) {
    const size_t d = editDistance(wanted, lowered(c));
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// The hint starts with a space so that callers can append it directly.
std::string suggestion(std::string_view name, const std::vector<std::string>& candidates) {
  auto best = closestName(name, candidates);
  return best ? fmt::format(" (did you mean `{}`?)", *best) : "";
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += "`" + n + "`";
  }
  return out;
}

}  // namespace engine::files
