// `eightworlds schema [--out DIR]`: JSON Schemas of project, scene, template
// and scenario files, for editors.
#include <iostream>
#include <memory>
#include <system_error>

#include "app/commands/commands.h"
#include "engine/io/save_file_io.h"
#include "engine/project/schemas.h"
#include "scenario/scenario.h"

namespace app {

// Builds four JSON Schemas in memory and writes each to its own file under the output directory,
// which is created first. The project, scene and template schemas are built from the script
// registry; the scenario schema needs no input. A file that cannot be written is reported and the
// others are still tried, but the exit code is 0 only if all four were written.
int schemaCommand(const std::filesystem::path& out, const host::ScriptRegistry& registry) {
  std::error_code error;
  // Missing parent directories are created as well, and a directory that already exists is no
  // error.
  std::filesystem::create_directories(out, error);
  if (error) {
    std::cerr << out.string() << ": cannot create the directory: " << error.message() << '\n';
    return 1;
  }
  const engine::FileSchemas schemas = engine::fileSchemas(registry);
  const nlohmann::json scenario = engine::scenarioSchema();
  // The table holds pointers, so `schemas` and `scenario` must stay alive until the loop is done.
  const std::pair<const char*, const nlohmann::json*> files[] = {{"project.schema.json", &schemas.project},
                                                                 {"scene.schema.json", &schemas.scene},
                                                                 {"template.schema.json", &schemas.templateFile},
                                                                 {"scenario.schema.json", &scenario}};
  const auto write = [&](const char* name, const nlohmann::json& schema) {
    const std::string text = schema.dump(1) + "\n";
    const std::string failure = engine::replaceFileAtomically(
        out / name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!failure.empty()) std::cerr << (out / name).string() << ": " << failure << '\n';
    return failure.empty();
  };
  bool ok = true;
  // write stands left of && so that it runs even after an earlier failure; the other way round,
  // the first failure would skip the remaining files.
  for (const auto& [name, schema] : files) ok = write(name, *schema) && ok;
  if (ok) std::cout << "wrote 4 schemas to " << out.string() << '\n';
  return ok ? 0 : 1;
}

void addSchemaCommand(CLI::App& cli, Context& context) {
  // Shared with the callback, which runs after this function returns; "." stays in place when
  // --out is absent.
  auto out = std::make_shared<std::filesystem::path>(".");
  auto* cmd = cli.add_subcommand("schema", "Write JSON Schemas of project, scene, template and scenario files");
  context.naming(cmd->add_option("--out", *out, "Directory to write them into (default: the working directory)"),
                 kDirectoryName);
  context.onChosen(cmd, [out, &context] { return schemaCommand(*out, context.registry()); });
}

}  // namespace app
