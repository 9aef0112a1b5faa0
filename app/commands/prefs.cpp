// `eightworlds prefs`: looks at and changes the stored preferences.
//
//   list                    one line per key, sorted: KEY<TAB>TYPE<TAB>VALUE
//   get KEY                 the value alone
//   set KEY VALUE --int|--float|--string
//   delete KEY
//   delete-all
//
// KEY is printed with JSON string escapes (so a tab or newline in a key
// cannot break the columns) but without quotes; VALUE is a decimal integer,
// the shortest decimal that reads back as the same float, or a JSON-quoted
// string. Options may come anywhere after the action; "--" ends them, so
// keys and values that start with "-" can still be given.
// Exit codes: 0 done; 1 the key is absent or the change could not be saved;
// 2 wrong usage or a value that does not parse as its type (nothing written).
#include <array>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/commands/commands.h"
#include "app/commands/data_dir.h"
#include "app/commands/output.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/value_text.h"

namespace app {
namespace {

using engine::PrefValue;
using engine::SqlitePreferenceStore;

constexpr int kDone = 0;
constexpr int kFailed = 1;

// The store's own error lines go to standard error.
class ErrorStreamLog : public host::Log {
 public:
  void info(std::string_view line) override { std::cerr << "info: " << line << '\n'; }
  void error(std::string_view line) override { std::cerr << "error: " << line << '\n'; }
};

int saved(SqlitePreferenceStore& store) {
  store.flush();
  if (!store.hasPendingChanges()) return kDone;
  return fail(kFailed, "the change was not saved to " + store.file().string());
}

// The value `key` holds, or null with the error line.
const PrefValue* stored(const SqlitePreferenceStore& store, const std::string& key) {
  const PrefValue* value = store.find(key);
  if (!value) printError("no key " + engine::quoteText(key) + " in " + store.file().string());
  return value;
}

// What an action was given: its operands and, for set, the value read from
// them, before the store is opened so that a bad value touches nothing.
struct Request {
  std::vector<std::string> operands;
  PrefValue value;
};

int list(SqlitePreferenceStore& store, const Request&) {
  for (const auto& e : store.entries())
    std::cout << engine::escapeText(e.key) << '\t' << engine::prefTypeName(e.value) << '\t'
              << engine::formatPrefValue(e.value) << '\n';
  return kDone;
}

int get(SqlitePreferenceStore& store, const Request& request) {
  const PrefValue* value = stored(store, request.operands[0]);
  if (!value) return kFailed;
  std::cout << engine::formatPrefValue(*value) << '\n';
  return kDone;
}

int set(SqlitePreferenceStore& store, const Request& request) {
  const std::string& key = request.operands[0];
  if (const auto* i = std::get_if<int32_t>(&request.value))
    store.setInt(key, *i);
  else if (const auto* f = std::get_if<float>(&request.value))
    store.setFloat(key, *f);
  else
    store.setString(key, std::get<std::string>(request.value));
  return saved(store);
}

int remove(SqlitePreferenceStore& store, const Request& request) {
  if (!stored(store, request.operands[0])) return kFailed;
  store.deleteKey(request.operands[0]);
  return saved(store);
}

int removeAll(SqlitePreferenceStore& store, const Request&) {
  store.deleteAll();
  return saved(store);
}

struct Action {
  const char* name;
  const char* synopsis;  // what follows `eightworlds prefs`
  const char* help;
  size_t operands;
  bool typed;  // takes one of the type options
  int (*run)(SqlitePreferenceStore&, const Request&);
};

constexpr Action kActions[] = {
    {"list", "list", "Print every preference, sorted: KEY, TYPE and VALUE between tabs", 0, false, list},
    {"get", "get KEY", "Print the value of KEY", 1, false, get},
    {"set", "set KEY VALUE --int|--float|--string", "Store VALUE under KEY as that type", 2, true, set},
    {"delete", "delete KEY", "Remove KEY", 1, false, remove},
    {"delete-all", "delete-all", "Remove every preference", 0, false, removeAll},
};

// The mistake and how the command is used; nothing is checked further.
std::nullopt_t refuse(const std::string& problem) {
  printError(problem);
  const char* lead = "usage: ";
  for (const Action& a : kActions) {
    std::cerr << lead << "eightworlds prefs " << a.synopsis << '\n';
    lead = "       ";
  }
  return std::nullopt;
}

// An action's help shows its synopsis as the usage line.
class ActionHelp : public CLI::Formatter {
 public:
  explicit ActionHelp(const Action& action) : action_(action) {}
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string("Usage: eightworlds prefs ") + action_.synopsis + "\n";
  }

 private:
  const Action& action_;
};

enum class ValueType { Int, Float, String };
constexpr std::array<const char*, 3> kTypeOptions = {"--int", "--float", "--string"};

// One action's subcommand and what followed it on the command line.
struct ActionArgs {
  const Action* action = nullptr;
  CLI::App* command = nullptr;
  std::vector<std::string> operands;
  std::array<CLI::Option*, kTypeOptions.size()> types{};  // as kTypeOptions
};

std::optional<PrefValue> parseValue(ValueType type, const std::string& text) {
  switch (type) {
    case ValueType::Int:
      if (auto v = engine::parseInt32(text)) return PrefValue(*v);
      printError(engine::quoteText(text) + " is not a 32-bit integer (plain decimal, -2147483648 to 2147483647)");
      return std::nullopt;
    case ValueType::Float:
      if (auto v = engine::parseFiniteFloat(text)) return PrefValue(*v);
      printError(engine::quoteText(text) + " is not a finite 32-bit float");
      return std::nullopt;
    case ValueType::String:
      return PrefValue(text);
  }
  return std::nullopt;
}

// The first option an action does not know. CLI11 keeps the "--" that ends
// the options among them.
std::optional<std::string> unknownOption(const CLI::App& command) {
  for (const std::string& extra : command.remaining())
    if (extra != "--") return extra;
  return std::nullopt;
}

// The action given, checked as far as it can be before the store is opened.
struct Checked {
  const Action* action = nullptr;
  Request request;
};

// Empty after the line that tells the mistake.
std::optional<Checked> check(const CLI::App& prefs, const std::vector<ActionArgs>& actions) {
  const auto chosen = std::find_if(actions.begin(), actions.end(), [](const ActionArgs& a) { return a.command->parsed(); });
  if (chosen != actions.end())
    if (const auto unknown = unknownOption(*chosen->command)) return refuse("unknown option " + *unknown);
  if (const auto extras = prefs.remaining(); !extras.empty()) return refuse("unknown action " + engine::quoteText(extras[0]));
  if (chosen == actions.end()) return refuse("no action given");

  const Action& action = *chosen->action;
  const std::vector<std::string>& operands = chosen->operands;
  if (operands.size() != action.operands)
    return refuse(fmt::format("{} takes {} argument{}, got {}", action.name, action.operands, action.operands == 1 ? "" : "s",
                             operands.size()));
  size_t typesGiven = 0;
  std::optional<ValueType> type;
  for (size_t i = 0; i < kTypeOptions.size(); ++i)
    if (const size_t n = chosen->types[i]->count()) {
      typesGiven += n;
      type = static_cast<ValueType>(i);
    }
  if (action.typed && typesGiven != 1) return refuse("set takes exactly one of --int, --float, --string");
  if (!action.typed && typesGiven != 0) return refuse(std::string(action.name) + " takes no type option");

  Checked checked{&action, {operands, {}}};
  if (action.typed) {
    auto value = parseValue(*type, operands[1]);
    if (!value) return std::nullopt;
    checked.request.value = std::move(*value);
  }
  return checked;
}

}  // namespace

void addPrefsCommand(CLI::App& cli, Context& context) {
  struct Args {
    std::optional<std::filesystem::path> dataDir, project;
    std::vector<ActionArgs> actions;
  };
  auto args = std::make_shared<Args>();
  auto* prefs = cli.add_subcommand("prefs", "See and change a player's stored preferences");
  context.naming(prefs->add_option("--data-dir", args->dataDir, "Persistent data directory (default: the bundled project's)"),
                 kDirectoryName);
  context.naming(prefs->add_option("--project", args->project, "Project whose data directory to use"), kFileName);
  // An unknown action, a missing one and every other mistake below are told
  // in this command's own lines: the actions take any operands and type
  // options, and the mistakes are found after parsing.
  prefs->allow_extras();
  prefs->require_subcommand(0, 1);
  args->actions.resize(std::size(kActions));
  for (size_t i = 0; i < std::size(kActions); ++i) {
    ActionArgs& a = args->actions[i];
    a.action = &kActions[i];
    a.command = prefs->add_subcommand(a.action->name, a.action->help);
    a.command->formatter(std::make_shared<ActionHelp>(*a.action));
    a.command->allow_extras();
    // Room for more operands than any action takes: once a positional holds
    // all it expects, CLI11 hands a "--" and what follows to the parent.
    a.command->add_option("operands", a.operands)
        ->expected(1 << 20, -1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group("");
    const std::string typeHelp = "VALUE's type";
    for (size_t t = 0; t < kTypeOptions.size(); ++t) {
      a.types[t] = a.command->add_flag(kTypeOptions[t], typeHelp);
      if (!a.action->typed) a.types[t]->group("");
    }
  }
  context.onChosen(prefs, [args, prefs, &context] {
    const auto checked = check(*prefs, args->actions);
    if (!checked) return kUsage;
    const auto dir = dataDirFor(args->dataDir, args->project, context.registry());
    if (!dir) return kFailed;
    ErrorStreamLog log;
    SqlitePreferenceStore store(*dir, log);
    return checked->action->run(store, checked->request);
  });
}

}  // namespace app
