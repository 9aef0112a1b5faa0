// `eightworlds classes [--json]`: every script class and engine component.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/commands/commands.h"
#include "engine/core/field_json.h"
#include "engine/project/loader.h"

namespace app {

int classesCommand(const host::ScriptRegistry& registry, bool asJson, std::ostream& out) {
  // Both outputs come from this one array: `--json` dumps it, the text form below reads it back,
  // so a key renamed here must be renamed there too.
  nlohmann::json all = nlohmann::json::array();
  for (const auto& [name, cls] : registry.classes()) {
    const auto sample = cls.create();  // its fields hold the defaults
    nlohmann::json c{{"name", name}, {"kind", cls.isScript ? "script" : "engine component"}};
    // The lists start as empty arrays, so a class without fields, state, commands or routines
    // still has every key and prints as [] instead of null.
    c["fields"] = nlohmann::json::array();
    c["state"] = nlohmann::json::array();
    for (const auto& f : cls.fields)
      c[f.state ? "state" : "fields"].push_back({{"name", f.name}, {"type", engine::describeFieldType(f.type)},
                                                 {"default", engine::fieldToJson(f.get(*sample), f.type)}});
    c["commands"] = nlohmann::json::array();
    for (const auto& cmd : cls.commands) {
      // Stays null for a command without an argument; the text form then prints empty parentheses.
      nlohmann::json argument = nullptr;
      if (cmd.argument) {
        // A command declares just the kind of its argument, so a field type holding that kind
        // alone is made up to reuse the wording of field descriptions.
        host::FieldType type;
        type.kind = *cmd.argument;
        argument = engine::describeFieldType(type);
      }
      c["commands"].push_back({{"name", cmd.name}, {"argument", argument}});
    }
    c["routines"] = nlohmann::json::array();
    for (const auto& r : cls.routines) c["routines"].push_back(r.name);
    all.push_back(std::move(c));
  }
  // JSON ends here; the text form below prints one heading per class and an indented line per
  // member.
  if (asJson) {
    out << all.dump(2) << '\n';
    return 0;
  }
  for (const auto& c : all) {
    out << c["name"].get<std::string>() << " (" << c["kind"].get<std::string>() << ")\n";
    for (const auto& f : c["fields"])
      out << "  field " << f["name"].get<std::string>() << ": " << f["type"].get<std::string>() << " = " << f["default"].dump() << '\n';
    for (const auto& f : c["state"])
      out << "  state " << f["name"].get<std::string>() << ": " << f["type"].get<std::string>() << " = " << f["default"].dump() << '\n';
    for (const auto& cmd : c["commands"])
      out << "  command " << cmd["name"].get<std::string>() << "(" << (cmd["argument"].is_null() ? "" : cmd["argument"].get<std::string>()) << ")\n";
    for (const auto& r : c["routines"]) out << "  routine " << r.get<std::string>() << '\n';
  }
  return 0;
}

void addClassesCommand(CLI::App& cli, Context& context) {
  // Shared with the action, because the flag is set during parsing, when this function has already
  // returned.
  auto json = std::make_shared<bool>(false);
  auto* cmd = cli.add_subcommand("classes", "List every script class and engine component with its fields and commands");
  cmd->add_flag("--json", *json, "Print as JSON");
  context.onChosen(cmd, [json, &context] { return classesCommand(context.registry(), *json, std::cout); });
}

}  // namespace app
