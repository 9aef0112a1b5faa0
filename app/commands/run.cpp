// `eightworlds run`: a project headless, as fast as it can, with a fixed
// frame time; and the scenario files that `run` and `play` play.
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "scenario/scenario.h"
#include "engine/core/session.h"

namespace app {

namespace {
// Opens a session on a project, starts one scene and steps the world by the same frame time until
// it asks to quit or the frame limit is reached, then shuts it down. When a scenario file is
// given, the scenario player runs the session instead, and the closing notes and summary are
// printed from its end callback. A scene given as text may be a name or an index, and the helpers
// here settle which. Problems found while opening or parsing are printed to standard error and
// give exit code 1.
void printRay(const host::DebugRay& r) {
  std::cerr << fmt::format("ray: from ({}, {}, {}) along ({}, {}, {}), color ({}, {}, {}, {})\n", r.origin.x, r.origin.y,
                           r.origin.z, r.direction.x, r.direction.y, r.direction.z, r.color.r, r.color.g, r.color.b, r.color.a);
}
// Accepts only an index in its plain decimal form. Nine digits at most keep std::stoi within 32
// bits, and the round trip through to_string refuses leading zeros: "12" gives 12, but "012" reads
// as 12, prints as "12" and so gives null.
std::optional<int32_t> sceneIndexArgument(const std::string& scene) {
  if (scene.empty() || scene.size() > 9 || scene.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int32_t index = std::stoi(scene);
  return std::to_string(index) == scene ? std::optional<int32_t>(index) : std::nullopt;
}

void printSummary(engine::Session& session) {
  engine::World& world = session.world();
  const auto entries = session.prefs().entries();
  std::cout << "summary: data directory " << session.dataDir().string() << '\n';
  std::cout << "summary: " << entries.size() << " stored preferences\n";
  for (const auto& e : entries) {
    std::string value;
    // Numbers are printed bare, while a string is dumped as JSON, so a quote or line break inside
    // it is escaped and the value stays on one line.
    if (auto* i = std::get_if<int32_t>(&e.value)) value = fmt::format("int {}", *i);
    else if (auto* f = std::get_if<float>(&e.value)) value = fmt::format("float {}", *f);
    else value = "string " + nlohmann::json(std::get<std::string>(e.value)).dump();
    std::cout << "summary:   " << e.key << " = " << value << '\n';
  }
  const auto& app = world.application();
  const int32_t q = app.qualityLevel();
  // With no quality names the brackets stay empty, since the level could not index an empty list.
  std::cout << fmt::format("summary: scene {} (index {}) after {} frames; target frame rate {}; quality {} ({}); time scale {}\n",
                           world.scene().activeSceneName(), world.scene().activeSceneIndex(), world.clock().frameCount(),
                           app.targetFrameRate(), q, app.qualityNames().empty() ? "" : app.qualityNames()[static_cast<size_t>(q)],
                           world.clock().timeScale());
}
}  // namespace

// "2" becomes the JSON number 2, an index; "02" or "Menu" stays a JSON string, a name.
nlohmann::json sceneArgument(const std::string& scene) {
  const auto index = sceneIndexArgument(scene);
  return index ? nlohmann::json(*index) : nlohmann::json(scene);
}

// Tries the text as a name before reading it as an index, so a scene named "3" wins over the scene
// at index 3. Null means that a scene was asked for and not found.
std::optional<int32_t> startScene(const engine::World& world, const std::optional<std::string>& scene) {
  if (!scene) return 0;
  const auto named = world.scene().sceneIndexOf(*scene);
  // Text that is neither a name nor an index becomes -1, so the range check below refuses both
  // cases. With three scenes, "3" as an index is refused too, because the last one is 2.
  const int32_t start = named ? *named : sceneIndexArgument(*scene).value_or(-1);
  if (start < 0 || start >= world.scene().sceneCount()) return std::nullopt;
  return start;
}

// Takes `play` by value: what the caller set, such as the frame limit and the ray callback, is
// kept unless it is one of the fields assigned below.
int playScenarioFile(const std::filesystem::path& file, const std::optional<std::filesystem::path>& project,
                     const std::optional<std::string>& scene, const std::optional<std::filesystem::path>& dataDir,
                     const host::ScriptRegistry& registry, engine::PlayOptions play,
                     const std::function<void(engine::Session&, const engine::Scenario&)>& atEnd) {
  auto parsed = engine::parseScenario(file, project.value_or(defaultProject()));
  if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&parsed)) {
    printProblems(*problems, std::cerr);
    return 1;
  }
  auto& scenario = std::get<engine::Scenario>(parsed);
  // The overrides come after parsing, so the command line wins over what the file says.
  if (project) scenario.project = *project;
  if (scene) scenario.scene = sceneArgument(*scene);
  play.registry = &registry;
  play.dataDir = dataDir;
  play.temporaryDataDir = false;  // a played run keeps its data like a normal run
  play.echo = printLine;
  play.note = printNote;
  // The run goes on past a failed step, so the loop below can print more than one failure.
  play.stopAtFirstFailure = false;
  // The callback refers to this function's `scenario` and `atEnd`, so it must not be kept beyond
  // the playScenario call.
  play.atEnd = [&](engine::Session& session) { atEnd(session, scenario); };
  const auto outcome = engine::playScenario(scenario, play);
  for (auto& f : outcome.failures) printError("scenario " + scenario.name + ": " + f);
  return outcome.passed ? 0 : 1;
}

int runCommand(const RunArgs& args, const host::ScriptRegistry& registry) {
  const std::filesystem::path project = args.project.value_or(defaultProject());

  if (args.scenario) {
    engine::PlayOptions play;
    if (args.rays) play.debugRay = printRay;
    play.maxFrames = args.frames;
    return playScenarioFile(*args.scenario, args.project, args.scene, args.dataDir, registry, std::move(play),
                            [&](engine::Session& session, const engine::Scenario&) {
                              if (session.world().quitRequested()) printNote("quit");
                              if (args.summary) printSummary(session);
                            });
  }

  // The empty std::function gives both arms of the conditional one type and stands for having no
  // ray callback.
  auto opened = engine::Session::open({project, args.dataDir, &registry, printLine, printNote,
                                       args.rays ? printRay : std::function<void(const host::DebugRay&)>()});
  if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&opened)) {
    printProblems(*problems, std::cerr);
    return 1;
  }
  // `opened` owns the session through its unique_ptr, so it must outlive these references.
  engine::Session& session = *std::get<std::unique_ptr<engine::Session>>(opened);
  engine::World& world = session.world();
  const auto start = startScene(world, args.scene);
  // startScene is null only when a scene was given, so *args.scene holds a value here.
  if (!start) return fail(1, project.string() + ": no scene \"" + *args.scene + "\" in the build's scene list");
  world.start(*start);
  const engine::FrameInput noInput;
  // Both conditions are tested before each frame: a quit asked for while starting runs no frame,
  // and without a limit only a quit ends the loop.
  while (!world.quitRequested() && (!args.frames || world.clock().frameCount() < *args.frames))
    world.frame(args.dt, noInput);
  if (world.quitRequested()) printNote("quit");
  // The summary reads the live world, so it comes before shutdown.
  if (args.summary) printSummary(session);
  world.shutdown();
  return 0;
}

void addProjectAndScene(CLI::App& command, Context& context, std::optional<std::filesystem::path>& project,
                        std::optional<std::string>& scene) {
  context.naming(command.add_option("project", project, "Project file (default: the bundled game/project.json)"), kFileName);
  command.add_option("--scene", scene, "Scene to start in, by name or index (default 0)");
}

void addRunCommand(CLI::App& cli, Context& context) {
  struct Args {
    RunArgs run;
    // Kept as text until the command is chosen; framesArgument then fills run.frames or makes the
    // command end with kUsage.
    std::optional<std::string> frames;
  };
  // CLI11 stores parsed values through references to these fields after this function has
  // returned. The callback's copy of the shared pointer keeps them alive.
  auto args = std::make_shared<Args>();
  RunArgs& run = args->run;
  auto* cmd = cli.add_subcommand("run", "Run a project headless with a fixed frame time");
  addProjectAndScene(*cmd, context, run.project, run.scene);
  cmd->add_option("--frames", args->frames, "Stop after this many frames")->type_name("INT");
  cmd->add_option("--dt", run.dt, "Seconds per frame (default 1/60)")->check(CLI::Range(1e-6, 10.0));
  context.naming(cmd->add_option("--data-dir", run.dataDir, "Persistent data directory"), kDirectoryName);
  context.naming(cmd->add_option("--scenario", run.scenario, "Play this scenario's steps"), kFileName);
  cmd->add_flag("--summary", run.summary, "Print the stored preferences and the application state at the end");
  cmd->add_flag("--rays", run.rays, "Print every debug ray the scripts draw");
  context.onChosen(cmd, [args, &context] {
    if (!framesArgument(args->frames, args->run.frames)) return kUsage;
    return runCommand(args->run, context.registry());
  });
}

}  // namespace app
