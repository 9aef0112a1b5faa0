/*
 * Turns advertising JSON into settings, or into a list of everything wrong with it. A reader
 * checks the text in one pass, filling the settings while it collects problems, and hands back the
 * settings when that list stays empty. Identifiers are read first, because the per-unit section is
 * checked against them. Loading from disk adds a read step in front of the same parser.
 */
#include "engine/ad_network/ad_config_file.h"

#include <cctype>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/project/diagnostics.h"
#include "engine/project/json_document.h"
#include "engine/io/input_file.h"

namespace engine {

namespace {

using nlohmann::json;

// Small enough for int32_t, so the narrowing in unitBehaviour loses nothing once the range check
// has passed.
constexpr int32_t kMaxLoadFrames = 100'000;

// Splits at the first separator. With '/', "acc-1/0123456789" splits at 5 and leaves ten digits,
// so it passes; an empty account, nine digits or a second separator fails.
bool isIdOfForm(std::string_view id, char separator) {
  const size_t at = id.find(separator);
  if (at == std::string_view::npos || at == 0) return false;
  // The cast matters: passing a negative char to std::isalnum is undefined behaviour.
  for (char c : id.substr(0, at))
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  const std::string_view digits = id.substr(at + 1);
  if (digits.size() != 10) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Words a value for the "found ..." part of a message. Arrays and objects are given by size rather
// than dumped, which keeps the message short however large they are.
std::string describe(const json& v) {
  if (v.is_string()) return "text " + v.dump();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return "number " + v.dump();
  if (v.is_null()) return "null";
  if (v.is_array()) return fmt::format("an array of {} elements", v.size());
  return fmt::format("an object of {} members", v.size());
}

class ConfigReader {
 public:
  // The reporter gets the address of problems_, so that list must be declared before report_ and
  // the reader must stay where it was built.
  explicit ConfigReader(std::string file) : report_{std::move(file), &problems_, {}} {}

  AdConfigResult read(std::string_view text) {
    auto parsed = files::JsonDocument::read(text);
    // Nothing further can be checked in text that does not parse, so this problem is returned
    // alone, with an empty place.
    if (auto* failure = std::get_if<files::JsonDocument::Failure>(&parsed)) {
      problem("", failure->notValidJson());
      return problems_;
    }
    const auto& document = *std::get<std::unique_ptr<files::JsonDocument>>(parsed);
    for (const auto& repeat : document.repeats())
      problem(files::memberPlace(repeat.place, repeat.name), "this member appears more than once");
    // Parentheses are deliberate: with braces, nlohmann may wrap the root in a one-element array.
    const json root(document.root());
    if (!root.is_object()) {
      problem("", "the advertising configuration must be a JSON object, found " + describe(root));
      return problems_;
    }
    // `units` is allowed here but absent from the required list below, so a file without it is
    // accepted and its units use the default behaviour.
    allowOnly(root, "", {"appId", "variants", "rewardedUnit", "keyword", "adUnitId", "units"});
    for (const char* required : {"appId", "variants", "rewardedUnit", "keyword", "adUnitId"})
      if (!root.contains(required)) problem("", fmt::format("missing required member `{}`", required));

    // The order counts. variants compares accounts with the app id, and units looks ids up among
    // the variants, rewardedUnit and adUnitId, so those must be stored first.
    if (root.contains("appId")) appId(root["appId"]);
    if (root.contains("variants")) variants(root["variants"]);
    if (root.contains("rewardedUnit")) unit(root["rewardedUnit"], "rewardedUnit", false, settings_.app.rewardedUnit);
    if (root.contains("keyword")) {
      const json& k = root["keyword"];
      if (k.is_string() && !k.get<std::string>().empty()) settings_.app.keyword = k.get<std::string>();
      else problem("keyword", "expects a non-empty text, found " + describe(k));
    }
    // The one unit that may be empty; isConfiguredUnit then never matches it.
    if (root.contains("adUnitId")) unit(root["adUnitId"], "adUnitId", true, settings_.app.commandUnit);
    if (root.contains("units")) units(root["units"]);
    // A single problem discards the partly filled settings, so callers never receive half a
    // configuration.
    if (!problems_.empty()) return problems_;
    return settings_;
  }

 private:
  void problem(const std::string& where, std::string what) { report_.add(where, std::move(what)); }

  void allowOnly(const json& object, const std::string& where, std::initializer_list<const char*> allowed) {
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) problem(where, fmt::format("unknown member `{}`", key));
    }
  }

  void appId(const json& v) {
    if (v.is_string() && isAdAppId(v.get<std::string>())) settings_.app.appId = v.get<std::string>();
    else problem("appId", "expects an app id ACCOUNT~DDDDDDDDDD (ten digits), found " + describe(v));
  }

  // Writes `out` only on success and returns whether it did, so that variants can skip its further
  // checks on a bad id.
  bool unit(const json& v, const std::string& where, bool emptyAllowed, std::string& out) {
    if (v.is_string() && (isAdUnitId(v.get<std::string>()) || (emptyAllowed && v.get<std::string>().empty()))) {
      out = v.get<std::string>();
      return true;
    }
    problem(where, fmt::format("expects a unit id ACCOUNT/DDDDDDDDDD (ten digits){}, found {}",
                               emptyAllowed ? " or an empty text" : "", describe(v)));
    return false;
  }

  void variants(const json& v) {
    // The exact count is also what keeps the index into settings_.app.variants within bounds
    // below.
    if (!v.is_array() || v.size() != host::kAdVariantCount) {
      problem("variants", fmt::format("expects an array of {} objects {{\"banner\": UNIT, \"interstitial\": UNIT}}, found {}",
                                      host::kAdVariantCount, describe(v)));
      return;
    }
    // Shared by both slots of all variants, so a banner id reused as an interstitial is found too.
    std::map<std::string, std::string> firstUse;  // id -> where
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string at = fmt::format("variants[{}]", i);
      const json& pair = v[i];
      if (!pair.is_object()) {
        problem(at, "expects an object {\"banner\": UNIT, \"interstitial\": UNIT}, found " + describe(pair));
        continue;
      }
      allowOnly(pair, at, {"banner", "interstitial"});
      host::AdUnitPair& out = settings_.app.variants[i];
      for (auto [name, slot] : {std::pair{"banner", &out.banner}, std::pair{"interstitial", &out.interstitial}}) {
        const std::string where = at + "." + name;
        if (!pair.contains(name)) {
          problem(at, fmt::format("missing required member `{}`", name));
          continue;
        }
        if (!unit(pair[name], where, false, *slot)) continue;
        // emplace keeps the first entry. If variants[0].banner and variants[2].interstitial match,
        // the problem is placed at the second and names the first.
        auto [it, fresh] = firstUse.emplace(*slot, where);
        if (!fresh) problem(where, fmt::format("the unit \"{}\" is already used by {}", *slot, it->second));
        // Skipped when the app id was missing or malformed; otherwise every unit would draw a
        // second complaint about the same mistake.
        if (!settings_.app.appId.empty() && adAccountOf(*slot) != adAccountOf(settings_.app.appId))
          problem(where, fmt::format("expects a unit of the app's account \"{}\", found \"{}\"",
                                     adAccountOf(settings_.app.appId), *slot));
      }
    }
  }

  void units(const json& v) {
    if (!v.is_object()) {
      problem("units", "expects an object {UNIT: {...}}, found " + describe(v));
      return;
    }
    for (const auto& [id, behaviour] : v.items()) {
      const std::string at = files::memberPlace("units", id);
      if (!isConfiguredUnit(settings_.app, id)) {
        problem(at, fmt::format("\"{}\" is not one of the configured units (variants, rewardedUnit, adUnitId)", id));
        continue;
      }
      if (!behaviour.is_object()) {
        problem(at, "expects an object of unit settings, found " + describe(behaviour));
        continue;
      }
      settings_.units[id] = unitBehaviour(behaviour, at);
    }
  }

  // Starts from the defaults and overwrites what is present and valid; a bad member is reported
  // and the remaining ones are still checked.
  UnitBehaviour unitBehaviour(const json& b, const std::string& at) {
    UnitBehaviour u;
    allowOnly(b, at, {"fill", "error", "loadFrames", "response", "paid", "reward"});
    if (b.contains("fill")) {
      if (b["fill"].is_boolean()) u.fill = b["fill"].get<bool>();
      else problem(at + ".fill", "expects true or false, found " + describe(b["fill"]));
    }
    if (b.contains("error")) text(b["error"], at + ".error", u.error);
    if (b.contains("loadFrames")) {
      const json& f = b["loadFrames"];
      // 5.0 is refused because it is not stored as an integer. An unsigned value above INT64_MAX
      // turns negative in the conversion and fails the lower bound.
      if (f.is_number_integer() && f.get<int64_t>() >= 1 && f.get<int64_t>() <= kMaxLoadFrames)
        u.loadFrames = f.get<int32_t>();
      else problem(at + ".loadFrames", fmt::format("expects a whole number from 1 to {}, found {}", kMaxLoadFrames, describe(f)));
    }
    if (b.contains("response")) {
      // Goes through a local so that the optional stays unset on a wrong type; an empty text is
      // accepted and counts as a response.
      std::string r;
      if (text(b["response"], at + ".response", r)) u.response = r;
    }
    if (b.contains("paid")) {
      host::AdValue paid;
      if (adValue(b["paid"], at + ".paid", paid)) u.paid = paid;
    }
    if (b.contains("reward")) reward(b["reward"], at + ".reward", u.reward);
    return u;
  }

  bool text(const json& v, const std::string& where, std::string& out) {
    if (!v.is_string()) {
      problem(where, "expects a text, found " + describe(v));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  bool adValue(const json& v, const std::string& where, host::AdValue& out) {
    // Each contains test precedes its lookup because indexing a const json by a missing key is
    // undefined. Size 2 with both names present rules out further members. The unsigned test
    // refuses values above INT64_MAX before the signed comparison.
    const bool ok = v.is_object() && v.size() == 2 && v.contains("value") && v["value"].is_number_integer() &&
                    !(v["value"].is_number_unsigned() && v["value"].get<uint64_t>() > uint64_t(INT64_MAX)) &&
                    v["value"].get<int64_t>() >= 0 && v.contains("currency") && v["currency"].is_string() &&
                    !v["currency"].get<std::string>().empty();
    if (!ok) {
      problem(where, "expects {\"value\": WHOLE NUMBER of at least 0, \"currency\": CODE}, found " + v.dump());
      return false;
    }
    out = {v["value"].get<int64_t>(), v["currency"].get<std::string>()};
    return true;
  }

  void reward(const json& v, const std::string& where, host::Reward& out) {
    // The amount may be any JSON number, including fractions.
    const bool ok = v.is_object() && v.size() == 2 && v.contains("type") && v["type"].is_string() &&
                    v.contains("amount") && v["amount"].is_number();
    if (!ok) return problem(where, "expects {\"type\": TEXT, \"amount\": NUMBER}, found " + v.dump());
    out = {v["type"].get<std::string>(), v["amount"].get<double>()};
  }

  AdSettings settings_;
  std::vector<Diagnostic> problems_;
  files::Reporter report_;
};

}  // namespace

bool isAdUnitId(std::string_view id) { return isIdOfForm(id, '/'); }
bool isAdAppId(std::string_view id) { return isIdOfForm(id, '~'); }

// Returns a view into the caller's text, which must outlive it. Without a separator the whole id
// comes back.
std::string_view adAccountOf(std::string_view id) { return id.substr(0, id.find_first_of("/~")); }

bool isConfiguredUnit(const host::AdConfiguration& app, const std::string& unitId) {
  // commandUnit may be empty, so without this test an empty id would count as configured.
  if (unitId.empty()) return false;
  if (unitId == app.rewardedUnit || unitId == app.commandUnit) return true;
  for (const auto& pair : app.variants)
    if (unitId == pair.banner || unitId == pair.interstitial) return true;
  return false;
}

AdConfigResult parseAdConfig(std::string_view text, const std::string& file) { return ConfigReader(file).read(text); }

AdConfigResult loadAdConfig(const std::filesystem::path& path) {
  InputFile<std::string> file = readInputFile(path);
  std::string cannot = "the advertising configuration cannot be read";
  // The reason is added for refused inputs alone; any other failure gives the bare sentence.
  if (isRefusedInput(file.failure)) cannot += ": " + describeInputFailure(file.failure);
  if (!file.ok()) return std::vector<Diagnostic>{{path.string(), "", cannot}};
  return parseAdConfig(file.bytes, path.string());
}

}  // namespace engine
