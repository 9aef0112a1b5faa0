#pragma once
// The subcommands of `eightworlds`, each of which adds itself to the command
// line, and the actions behind them.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/context.h"
#include "engine/draw/png_file.h"
#include "engine/io/file_system.h"
#include "host/registry.h"

namespace engine {
class Session;
struct PlayOptions;
struct Scenario;
class World;
}

namespace app {

void addRunCommand(CLI::App& cli, Context& context);
void addPlayCommand(CLI::App& cli, Context& context);
void addCheckCommand(CLI::App& cli, Context& context);
void addClassesCommand(CLI::App& cli, Context& context);
void addTestCommand(CLI::App& cli, Context& context);
void addPrefsCommand(CLI::App& cli, Context& context);
void addSaveCommand(CLI::App& cli, Context& context);
void addSchemaCommand(CLI::App& cli, Context& context);

struct RunArgs {
  std::optional<std::filesystem::path> project;
  std::optional<std::string> scene;
  std::optional<int64_t> frames;
  double dt = 1.0 / 60.0;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> scenario;
  bool summary = false;  // print the stored state and the application state at the end
  bool rays = false;     // print each debug ray a script draws
};

struct PlayArgs {
  std::optional<std::filesystem::path> project;
  std::optional<std::string> scene;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::pair<int32_t, int32_t>> size;  // the picture in pixels; default the project's screen
  std::optional<std::filesystem::path> scenario;
  std::optional<std::filesystem::path> screenshot;  // draw offscreen into this PNG file instead of a window
  int64_t frames = 1;                               // with a screenshot: the frames run before it
  bool colliders = false;                           // outline every collider
  bool watch = false;                               // reload the scene when its files change
  std::optional<std::filesystem::path> font;        // default DejaVu Sans
  std::optional<std::filesystem::path> record;      // write the session as a scenario that replays it
};

// PROJECT and `--scene`, as `run` and `play` take them.
void addProjectAndScene(CLI::App& command, Context& context, std::optional<std::filesystem::path>& project,
                        std::optional<std::string>& scene);
// `--scene`: a build index when it is one written plainly, else a scene name.
nlohmann::json sceneArgument(const std::string& scene);
// The scene a run starts in: 0, or `--scene` by name or index; empty when there is no such scene.
std::optional<int32_t> startScene(const engine::World& world, const std::optional<std::string>& scene);

// Plays a scenario file for `run --scenario` and `play --scenario`: the command
// line's project and scene replace the scenario's, the data directory is kept
// like a normal run's, the log and notes are printed, and every failure goes to
// standard error. `play` holds what differs (frame limit, rays); `atEnd` sees
// the run and its scenario before shutdown. Returns 0 when the scenario passed.
int playScenarioFile(const std::filesystem::path& file, const std::optional<std::filesystem::path>& project,
                     const std::optional<std::string>& scene, const std::optional<std::filesystem::path>& dataDir,
                     const host::ScriptRegistry& registry, engine::PlayOptions play,
                     const std::function<void(engine::Session&, const engine::Scenario&)>& atEnd);

int runCommand(const RunArgs& args, const host::ScriptRegistry& registry);
// `write` replaces the screenshot file (a seam for tests; by default a write and a rename).
int playCommand(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write = {});
// "WIDTHxHEIGHT", each within the bounds of a project's screen; empty when it is not that.
std::optional<std::pair<int32_t, int32_t>> parseSize(const std::string& text);
int checkCommand(const std::filesystem::path& project, const host::ScriptRegistry& registry);
// Writes the four schema files into `out`, creating it; 1 with one line on standard error per file not written.
int schemaCommand(const std::filesystem::path& out, const host::ScriptRegistry& registry);
int classesCommand(const host::ScriptRegistry& registry, bool json, std::ostream& out);
int testCommand(const std::vector<std::filesystem::path>& paths, const host::ScriptRegistry& registry);

// The most scenario processes `test -j` runs at once.
inline constexpr int kMaxJobs = 256;
struct TestArgs {
  std::vector<std::filesystem::path> paths;
  std::optional<std::filesystem::path> junit;  // also write the results here as JUnit XML
  int jobs = 1;                                // more than 1: scenarios play in child processes
};
// `test`: PASS and FAIL lines in file order whatever `jobs` is; the JUnit
// file is replaced through `fs` (a seam for tests).
int testScenarios(const TestArgs& args, const host::ScriptRegistry& registry,
                  engine::FileSystem& fs = engine::systemFileSystem());
// `-j N`: N when it is a whole number from 1 to kMaxJobs; 1 when not given.
std::optional<int> jobsArgument(const std::optional<std::string>& text);
// `save show FILE`: the stream as JSON on `out`, errors on `err`; see save_show.cpp.
int showSaveFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace app
