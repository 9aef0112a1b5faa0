#include "app/commands/prefs.h"

#include <fmt/format.h>

#include <optional>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/value_text.h"

namespace engine {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: eightworlds prefs list\n"
    "       eightworlds prefs get KEY\n"
    "       eightworlds prefs set KEY VALUE --int|--float|--string\n"
    "       eightworlds prefs delete KEY\n"
    "       eightworlds prefs delete-all\n";

enum class ValueType { Int, Float, String };

struct ParsedArgs {
  std::string action;
  std::vector<std::string> operands;
  std::vector<ValueType> types;
  std::string problem;  // empty when the options were understood
};

ParsedArgs parseArgs(const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (args.empty()) {
    parsed.problem = "no action given";
    return parsed;
  }
  parsed.action = args[0];
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      parsed.operands.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--int") {
      parsed.types.push_back(ValueType::Int);
    } else if (a == "--float") {
      parsed.types.push_back(ValueType::Float);
    } else if (a == "--string") {
      parsed.types.push_back(ValueType::String);
    } else if (parsed.problem.empty()) {
      parsed.problem = "unknown option " + a;
    }
  }
  return parsed;
}

// The command's own log: the store's error lines go to the error stream.
class StreamLog : public host::Log {
 public:
  explicit StreamLog(std::ostream& err) : err_(err) {}
  void info(std::string_view line) override { err_ << "info: " << line << '\n'; }
  void error(std::string_view line) override { err_ << "error: " << line << '\n'; }

 private:
  std::ostream& err_;
};

int usage(std::ostream& err, const std::string& problem) {
  err << "error: " << problem << '\n' << kUsageText;
  return kUsage;
}

std::optional<PrefValue> parseValue(ValueType type, const std::string& text, std::ostream& err) {
  switch (type) {
    case ValueType::Int:
      if (auto v = parseInt32(text)) return PrefValue(*v);
      err << "error: " << quoteText(text) << " is not a 32-bit integer (plain decimal, -2147483648 to 2147483647)\n";
      return std::nullopt;
    case ValueType::Float:
      if (auto v = parseFiniteFloat(text)) return PrefValue(*v);
      err << "error: " << quoteText(text) << " is not a finite 32-bit float\n";
      return std::nullopt;
    case ValueType::String:
      return PrefValue(text);
  }
  return std::nullopt;
}

int saved(SqlitePreferenceStore& store, std::ostream& err) {
  store.flush();
  if (!store.hasPendingChanges()) return kDone;
  err << "error: the change was not saved to " << store.file().string() << '\n';
  return kFailed;
}

}  // namespace

int runPrefsCommand(const std::filesystem::path& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  const ParsedArgs parsed = parseArgs(args);
  if (!parsed.problem.empty()) return usage(err, parsed.problem);
  const std::string& action = parsed.action;
  const auto& operands = parsed.operands;

  size_t wantedOperands = 0;
  if (action == "get" || action == "delete")
    wantedOperands = 1;
  else if (action == "set")
    wantedOperands = 2;
  else if (action != "list" && action != "delete-all")
    return usage(err, "unknown action " + quoteText(action));
  if (operands.size() != wantedOperands)
    return usage(err, fmt::format("{} takes {} argument{}, got {}", action, wantedOperands,
                                  wantedOperands == 1 ? "" : "s", operands.size()));
  if (action == "set" && parsed.types.size() != 1)
    return usage(err, "set takes exactly one of --int, --float, --string");
  if (action != "set" && !parsed.types.empty()) return usage(err, action + " takes no type option");

  // Checked before the store is opened, so that a bad value touches nothing.
  std::optional<PrefValue> newValue;
  if (action == "set" && !(newValue = parseValue(parsed.types[0], operands[1], err))) return kUsage;

  StreamLog log(err);
  SqlitePreferenceStore store(dataDir, log);

  if (action == "list") {
    for (const auto& e : store.entries())
      out << escapeText(e.key) << '\t' << prefTypeName(e.value) << '\t' << formatPrefValue(e.value) << '\n';
    return kDone;
  }
  if (action == "delete-all") {
    store.deleteAll();
    return saved(store, err);
  }
  const std::string& key = operands[0];
  if (action == "set") {
    if (const auto* i = std::get_if<int32_t>(&*newValue))
      store.setInt(key, *i);
    else if (const auto* f = std::get_if<float>(&*newValue))
      store.setFloat(key, *f);
    else
      store.setString(key, std::get<std::string>(*newValue));
    return saved(store, err);
  }

  const PrefValue* value = store.find(key);
  if (!value) {
    err << "error: no key " << quoteText(key) << " in " << store.file().string() << '\n';
    return kFailed;
  }
  if (action == "get") {
    out << formatPrefValue(*value) << '\n';
    return kDone;
  }
  store.deleteKey(key);
  return saved(store, err);
}

}  // namespace engine
