#include "engine/ads/strict_json.h"

#include <cctype>
#include <set>

namespace engine::adfiles {

namespace {

using nlohmann::json;

bool isPlainWord(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return !std::isdigit(static_cast<unsigned char>(s.front()));
}

// One open container while parsing.
struct Frame {
  bool isObject = false;
  std::set<std::string> keys;
  std::string lastKey;
  size_t nextIndex = 0;
  std::string place;  // of the container itself
};

}  // namespace

std::string memberPlace(std::string_view name) {
  if (isPlainWord(name)) return "." + std::string(name);
  return "[" + json(std::string(name)).dump() + "]";
}

StrictJson parseStrictJson(std::string_view text) {
  StrictJson out;
  std::vector<Frame> frames;
  // The place of the value that starts now, inside the innermost container.
  auto childPlace = [&frames]() -> std::string {
    if (frames.empty()) return "";
    Frame& f = frames.back();
    if (f.isObject) return f.place + memberPlace(f.lastKey);
    return f.place + "[" + std::to_string(f.nextIndex++) + "]";
  };
  auto trim = [](std::string p) { return !p.empty() && p.front() == '.' ? p.substr(1) : p; };

  const json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: {
        Frame f;
        f.isObject = event == json::parse_event_t::object_start;
        f.place = childPlace();
        frames.push_back(std::move(f));
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames.empty()) frames.pop_back();
        break;
      case json::parse_event_t::key: {
        Frame& f = frames.back();
        f.lastKey = parsed.get<std::string>();
        if (!f.keys.insert(f.lastKey).second) out.duplicatePlaces.push_back(trim(f.place + memberPlace(f.lastKey)));
        break;
      }
      case json::parse_event_t::value:
        if (!frames.empty() && !frames.back().isObject) ++frames.back().nextIndex;
        break;
    }
    return true;
  };
  try {
    out.value = json::parse(text.begin(), text.end(), callback);
  } catch (const json::exception& e) {  // a syntax error, or a number out of range
    out.value.reset();
    out.syntaxError = e.what();
  }
  return out;
}

}  // namespace engine::adfiles
