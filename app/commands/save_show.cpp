// `eightworlds save show [FILE]`: prints a save file as JSON: the whole
// stream (records, classes, members, values, each with its byte offset) and
// the player record it holds, or null.
// Exit codes: 0 the stream was read (whether or not it holds a player
// record); 1 the file cannot be read as the format, or its player record is
// broken, with an "error: " line saying where and why.
#include <iostream>
#include <memory>

#include "app/commands/commands.h"
#include "app/commands/data_dir.h"
#include "engine/io/save_file_io.h"
#include "engine/savefile/player_recogniser.h"
#include "engine/savefile/stream_json.h"
#include "engine/savefile/stream_reader.h"

namespace app {

int showSaveFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  const engine::FileBytes bytes = engine::readWholeFile(file);
  if (!bytes.ok()) {
    err << "error: " << bytes.error << "\n";
    return 1;
  }
  const engine::nrbf::ReadResult read = engine::nrbf::readStream(bytes.bytes);
  if (!read.ok()) {
    err << "error: " << file.string() << ": " << read.error.describe() << "\n";
    return 1;
  }
  const engine::nrbf::PlayerMatch match = engine::nrbf::findPlayer(*read.stream);
  nlohmann::ordered_json j;
  j["file"] = file.string();
  j["bytes"] = bytes.bytes.size();
  j["stream"] = engine::nrbf::streamToJson(*read.stream);
  j["player"] = match.kind == engine::nrbf::PlayerMatch::Kind::Player ? engine::nrbf::playerToJson(match.record) : nullptr;
  // Names and strings come from the file and need not be valid UTF-8.
  out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  if (match.kind == engine::nrbf::PlayerMatch::Kind::Broken) {
    err << "error: " << file.string() << ": at byte " << match.offset << ": " << match.problem << "\n";
    return 1;
  }
  return 0;
}

void addSaveCommand(CLI::App& cli, Context& context) {
  auto* save = cli.add_subcommand("save", "Look into save files");
  save->require_subcommand(1);
  struct Args {
    std::optional<std::filesystem::path> file, dataDir, project;
  };
  auto args = std::make_shared<Args>();
  auto* show = save->add_subcommand("show", "Print a save file (any MS-NRBF stream) as JSON");
  context.naming(show->add_option("file", args->file, "The file (default: player.save in the project's data directory)"),
                 kFileName);
  context.naming(show->add_option("--data-dir", args->dataDir, "Persistent data directory (default: the bundled project's)"),
                 kDirectoryName);
  context.naming(show->add_option("--project", args->project, "Project whose data directory to use"), kFileName);
  context.onChosen(show, [args, &context] {
    if (args->file) return showSaveFile(*args->file, std::cout, std::cerr);
    const auto dir = dataDirFor(args->dataDir, args->project, context.registry());
    return dir ? showSaveFile(*dir / "player.save", std::cout, std::cerr) : 1;
  });
}

}  // namespace app
