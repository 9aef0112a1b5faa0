#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/commands/commands.h"
#include "engine/project/scene_desc.h"

namespace app {

std::filesystem::path defaultProject() {
  const std::filesystem::path local = "game/project.json";
  if (std::filesystem::exists(local)) return local;
  return std::filesystem::path(EW_SOURCE_DIR) / "game" / "project.json";
}

std::optional<std::pair<int32_t, int32_t>> parseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<int32_t> {
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int32_t n = std::stoi(digits);
    return n >= engine::kMinScreenSide && n <= engine::kMaxScreenSide ? std::optional<int32_t>(n) : std::nullopt;
  };
  const auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

namespace {

// `--frames`: a whole number of at least 1.
std::optional<int64_t> parseFrames(const std::string& text) {
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace

int runCli(int argc, char** argv, const host::ScriptRegistry& registry) {
  CLI::App cli{"Eight Worlds: run, check and test game projects headless"};
  cli.require_subcommand(1);
  // Arguments that name a file or a directory, and which of the two; an
  // empty name would mean the working directory.
  std::vector<std::pair<CLI::Option*, const char*>> names;
  const auto naming = [&names](CLI::Option* option, const char* what) { names.emplace_back(option, what); };
  const char* const aFile = "a file name";
  const char* const aDirectory = "a directory name";

  std::optional<std::string> framesText;  // run's or play's --frames

  RunArgs run;
  auto* runCmd = cli.add_subcommand("run", "Run a project headless with a fixed frame time");
  naming(runCmd->add_option("project", run.project, "Project file (default: the bundled game/project.json)"), aFile);
  runCmd->add_option("--scene", run.scene, "Scene to start in, by name or index (default 0)");
  runCmd->add_option("--frames", framesText, "Stop after this many frames")->type_name("INT");
  runCmd->add_option("--dt", run.dt, "Seconds per frame (default 1/60)")->check(CLI::Range(1e-6, 10.0));
  naming(runCmd->add_option("--data-dir", run.dataDir, "Persistent data directory"), aDirectory);
  naming(runCmd->add_option("--scenario", run.scenario, "Play this scenario's steps"), aFile);
  runCmd->add_flag("--summary", run.summary, "Print the stored preferences and the application state at the end");
  runCmd->add_flag("--rays", run.rays, "Print every debug ray the scripts draw");

  PlayArgs play;
  std::string playSize;
  auto* playCmd = cli.add_subcommand("play", "Play a project in a window in real time, or draw one picture of it offscreen");
  naming(playCmd->add_option("project", play.project, "Project file (default: the bundled game/project.json)"), aFile);
  playCmd->add_option("--scene", play.scene, "Scene to start in, by name or index (default 0)");
  naming(playCmd->add_option("--data-dir", play.dataDir, "Persistent data directory"), aDirectory);
  playCmd->add_option("--size", playSize, "Picture size WxH in pixels (default: the project's screen)");
  naming(playCmd->add_option("--scenario", play.scenario, "With --screenshot: play this scenario's steps first"), aFile);
  naming(playCmd->add_option("--screenshot", play.screenshot, "Draw the last frame offscreen into this PNG file; no window"),
         aFile);
  playCmd->add_option("--frames", framesText, "With --screenshot: frames to run before the picture (default 1)")
      ->type_name("INT");
  playCmd->add_flag("--colliders", play.colliders, "Outline every collider");
  naming(playCmd->add_option("--font", play.font, "TrueType font for text (default DejaVu Sans)"), aFile);

  std::filesystem::path checkProject;
  auto* checkCmd = cli.add_subcommand("check", "Report every problem in a project's files");
  naming(checkCmd->add_option("project", checkProject, "Project file")->required(), aFile);

  bool classesJson = false;
  auto* classesCmd = cli.add_subcommand("classes", "List every script class and engine component with its fields and commands");
  classesCmd->add_flag("--json", classesJson, "Print as JSON");

  std::vector<std::filesystem::path> testPaths;
  auto* testCmd = cli.add_subcommand("test", "Play scenario files as tests");
  naming(testCmd->add_option("paths", testPaths, "Scenario files or folders of them")->required(), "a file or folder name");

  std::optional<std::filesystem::path> prefsDir;
  std::optional<std::filesystem::path> prefsProject;
  auto* prefsCmd = cli.add_subcommand("prefs", "See and change a player's stored preferences");
  naming(prefsCmd->add_option("--data-dir", prefsDir, "Persistent data directory (default: the bundled project's)"),
         aDirectory);
  naming(prefsCmd->add_option("--project", prefsProject, "Project whose data directory to use"), aFile);
  prefsCmd->footer("Actions: list | get KEY | set KEY VALUE (--int | --float | --string) | delete KEY | delete-all");
  prefsCmd->prefix_command();

  auto* saveCmd = cli.add_subcommand("save", "Look into save files");
  saveCmd->require_subcommand(1);
  std::optional<std::filesystem::path> saveFile;
  std::optional<std::filesystem::path> saveDir;
  std::optional<std::filesystem::path> saveProject;
  auto* saveShow = saveCmd->add_subcommand("show", "Print a save file (any MS-NRBF stream) as JSON");
  naming(saveShow->add_option("file", saveFile, "The file (default: player.save in the project's data directory)"), aFile);
  naming(saveShow->add_option("--data-dir", saveDir, "Persistent data directory (default: the bundled project's)"),
         aDirectory);
  naming(saveShow->add_option("--project", saveProject, "Project whose data directory to use"), aFile);

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  for (const auto& [option, what] : names)
    for (const std::string& value : option->results())
      if (value.empty()) {
        std::cerr << "error: " << option->get_name() << " must be " << what << ", not empty\n";
        return 2;
      }
  std::optional<int64_t> frames;
  if (framesText && !(frames = parseFrames(*framesText))) {
    std::cerr << "error: --frames must be a whole number of at least 1\n";
    return 2;
  }

  if (*runCmd) {
    run.frames = frames;
    return runCommand(run, registry);
  }
  if (*playCmd) {
    play.frames = frames.value_or(play.frames);
    if (!playSize.empty()) {
      play.size = parseSize(playSize);
      if (!play.size) {
        std::cerr << fmt::format("error: --size {}: expected WIDTHxHEIGHT, each from {} to {}, such as 1280x720\n", playSize,
                                 engine::kMinScreenSide, engine::kMaxScreenSide);
        return 2;
      }
    }
    return playCommand(play, registry);
  }
  if (*checkCmd) return checkCommand(checkProject, registry);
  if (*classesCmd) return classesCommand(registry, classesJson, std::cout);
  if (*testCmd) return testCommand(testPaths, registry);
  if (*saveShow) return saveShowCommand(saveFile, saveDir, saveProject, registry);
  if (*prefsCmd) {
    return prefsCommand(prefsDir, prefsProject, prefsCmd->remaining(), registry);
  }
  return 2;
}

}  // namespace app
