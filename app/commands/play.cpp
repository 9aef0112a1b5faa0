// `eightworlds play`: the game in a window in real time, or one picture of
// it drawn offscreen after a number of fixed-time frames.
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "engine/draw/painter.h"
#include "engine/draw/png_file.h"
#include "engine/draw/problem_overlay.h"
#include "engine/draw/scene_drawing.h"
#include "engine/project/scene_desc.h"
#include "engine/io/save_file_io.h"
#include "scenario/recorder.h"
#include "scenario/scenario.h"
#include "engine/core/live_reload.h"
#include "engine/core/session.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_window.h"

namespace app {

namespace {

// Frames run before drawing while each ends by loading yet another scene.
constexpr int kMaxUnstartedFrames = 8;

// Writes a file through the test seam, else replaces it atomically.
std::string put(const engine::FileWriter& write, const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  // Both ways return an error text that is empty on success, which is what the callers test.
  return write ? write(file, bytes) : engine::replaceFileAtomically(file, bytes);
}

std::string putText(const engine::FileWriter& write, const std::filesystem::path& file, const std::string& text) {
  // The bytes are a view of `text`, not a copy, so `text` has to stay alive until the write
  // returns.
  return put(write, file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// `beforeStart` sees the session before its first scene starts; false stops.
std::unique_ptr<engine::Session> openSession(const PlayArgs& args, const host::ScriptRegistry& registry,
                                             const std::function<bool(engine::Session&)>& beforeStart = {},
                                             decltype(engine::SessionOptions::openAudio) openAudio = {}) {
  const std::filesystem::path project = args.project.value_or(defaultProject());
  auto opened = engine::Session::open({project, args.dataDir, &registry, printLine, printNote, {}, std::move(openAudio)});
  // open gives either problems or a session. After printing the problems, null tells the caller to
  // leave with exit code 1.
  if (auto* problems = std::get_if<std::vector<engine::Diagnostic>>(&opened)) {
    for (auto& p : *problems) std::cerr << "error: " << p.formatted() << '\n';
    return nullptr;
  }
  auto session = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
  const auto start = startScene(session->world(), args.scene);
  if (!start) {
    std::cerr << "error: " << project.string() << ": no scene \"" << *args.scene << "\" in the build's scene list\n";
    return nullptr;
  }
  // Nothing is printed when this stops the session, because Recording::begin has already written
  // its own error line.
  if (beforeStart && !beforeStart(*session)) return nullptr;
  session->world().start(*start);
  return session;
}

// A recording of the session, begun before its first scene starts; its file
// is written at once, so that a path that cannot take it is found before
// anything is played, and again when the session ends.
struct Recording {
  Recording(const PlayArgs& args, const engine::FileWriter& write, bool inWindow)
      : recorder(*args.record, args.project.value_or(defaultProject()),
                 args.scene ? sceneArgument(*args.scene) : nlohmann::json(0), inWindow),
        write(write) {}
  // Runs as openSession's `beforeStart`, so the state is taken while the first scene has not
  // started yet. False makes openSession return null, and the command ends with 1.
  bool begin(engine::Session& session) {
    const std::string error = recorder.takeStartingState(session, [&](const auto& file, auto bytes) { return put(write, file, bytes); });
    if (!error.empty()) std::cerr << "error: cannot record the session: " << error << '\n';
    return error.empty();
  }
  // Replaces the whole file with the recorder's text at this moment, so the call at the end of the
  // session overwrites what the call at its beginning wrote.
  bool save(engine::Session& session) {
    const std::string error = putText(write, recorder.file(), recorder.text(session));
    if (!error.empty()) std::cerr << "error: cannot record the session: " << error << '\n';
    return error.empty();
  }
  engine::ScenarioRecorder recorder;
  // Held by reference: the writer given to the constructor must outlive the recording, which uses
  // it again when the session ends.
  const engine::FileWriter& write;
};

// `play --screenshot --scenario --record`: the scenario played, written back
// with its paths made relative to the recording's folder.
int recordScenario(const PlayArgs& args, const engine::FileWriter& write) {
  // The scenario is read in two ways: parsed here for its project, data directory and file paths,
  // and as plain JSON below, so that keys this function does not touch are carried over.
  auto parsed = engine::parseScenario(*args.scenario, args.project.value_or(defaultProject()));
  if (std::holds_alternative<std::vector<engine::Diagnostic>>(parsed)) return 0;  // already reported by the play
  const engine::Scenario& played = std::get<engine::Scenario>(parsed);
  std::ifstream in(*args.scenario, std::ios::binary);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  // Made absolute first, since a bare name such as out.json has an empty parent path.
  const auto folder = std::filesystem::absolute(*args.record).parent_path();
  const auto relative = [&](const std::filesystem::path& p) {
    // With the recording in /w/rec, the path /w/game/project.json becomes ../game/project.json.
    // generic_string writes forward slashes on every platform.
    return std::filesystem::relative(std::filesystem::absolute(p), folder).generic_string();
  };
  // A project on the command line wins over the scenario's, as it did when the scenario was
  // played.
  doc["project"] = relative(args.project.value_or(played.project));
  if (args.scene) doc["scene"] = sceneArgument(*args.scene);
  if (played.dataDir) doc["dataDir"] = relative(*played.dataDir);
  for (const auto& [name, source] : played.files) doc["files"][name] = relative(source);
  if (const std::string error = putText(write, *args.record, doc.dump(2) + "\n"); !error.empty()) {
    std::cerr << "error: cannot record the session: " << error << '\n';
    return 1;
  }
  printNote("session recorded to " + args.record->string());
  return 0;
}

// `--watch`: the running scene loads again when its file or the project's
// changes; problems go to standard error once and stay on screen until fixed.
struct WatchedFiles {
  // When watching is off both members stay empty and poll returns at once, so the window loop can
  // call it without asking.
  WatchedFiles(bool on, engine::Session& session) {
    if (!on) return;
    watcher = engine::systemWatcher();
    reload.emplace(session, *watcher);
  }
  void poll() {
    if (!reload) return;
    const auto outcome = reload->poll(engine::LiveReload::Clock::now());
    // The list is left alone when nothing happened, so earlier problems are still drawn in the
    // following pictures.
    if (outcome == engine::LiveReload::Outcome::Nothing) return;
    // Any other outcome replaces the list: a successful reload that reports no problems thereby
    // clears the overlay.
    problems.clear();
    for (const auto& p : reload->problems()) problems.push_back(p.formatted());
    for (const auto& line : problems) std::cerr << "error: " << line << '\n';
    if (outcome == engine::LiveReload::Outcome::Reloaded) printNote("files changed: the scene loads again");
    else std::cerr << "error: the running scene stays as it was until the files load\n";
  }
  // Declared before `reload`, which is built with it: members are destroyed in reverse order, so
  // `reload` goes first.
  std::unique_ptr<engine::FileWatcher> watcher;
  std::optional<engine::LiveReload> reload;
  std::vector<std::string> problems;
};

// The picture's size: `--size` when given, else the project's screen.
host::Vec2 pictureSize(const PlayArgs& args, const engine::World& world) {
  return args.size ? host::Vec2(args.size->first, args.size->second) : world.project().screenSize;
}

// The font, or none with one error line; the rest still draws.
std::unique_ptr<engine::TrueTypeText> openFont(const PlayArgs& args) {
  std::string error;
  // A missing font does not end the command: Drawing keeps the null pointer and draw passes it on
  // to paint.
  auto font = engine::TrueTypeText::open(args.font.value_or(engine::defaultFontFile()), error);
  if (!font) std::cerr << "error: " << error << "; text is not drawn\n";
  return font;
}

// What drawing needs besides the world: the font, the sprite pictures read
// so far and the picture, drawn anew each time.
struct Drawing {
  Drawing(const PlayArgs& args, engine::Session& session)
      : font(openFont(args)),
        images([&log = session.log()](const std::string& e) { log.error(e); }),
        size(pictureSize(args, session.world())),
        picture(static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)) {}
  std::unique_ptr<engine::TrueTypeText> font;
  // Its error callback holds a reference to the session's log, so a Drawing must not outlive its
  // session.
  engine::SpriteImages images;
  // Must stay declared before `picture`, whose constructor call reads it; members are initialised
  // in order of declaration.
  host::Vec2 size;
  engine::PixelBuffer picture;
  engine::PixelBuffer world{1, 1};  // where the world is drawn at quality levels of another resolution
};

// Returns a reference to the buffer inside `with`, which the next call overwrites. The problem
// lines join the scene's draw list before painting, so both end up in the same picture.
const engine::PixelBuffer& draw(engine::Session& session, const PlayArgs& args, Drawing& with,
                                const std::vector<std::string>& problems = {}) {
  auto list = engine::drawScene(session.world(), {with.size, args.colliders, &session.ads(), &with.images});
  engine::addProblemOverlay(list, problems);
  engine::paint(list, with.picture, with.font.get(), &with.world);
  return with.picture;
}

// Runs the world up to `args.frames`, then draws once. Frames already run count: if a scenario
// left the clock at 7 and 10 were asked for, three more follow. A quit request stops this early,
// and the picture is still drawn.
int screenshotAtEnd(engine::Session& session, const PlayArgs& args, double dt, const engine::FileWriter& write,
                    engine::ScenarioRecorder* recorder = nullptr) {
  engine::World& world = session.world();
  // One step without any input. The recorder gets the same time step and empty input as the world,
  // so the replay matches.
  const auto frame = [&] {
    world.frame(dt, engine::FrameInput{});
    if (recorder) recorder->frame(dt, engine::FrameInput{}, {}, world);
  };
  while (!world.quitRequested() && world.clock().frameCount() < args.frames) frame();
  // A scene loaded by the last frame is drawn once its scripts have set it up.
  for (int extra = 0; extra < kMaxUnstartedFrames && world.sceneUnstarted() && !world.quitRequested(); ++extra) frame();
  Drawing with(args, session);
  const engine::PixelBuffer& picture = draw(session, args, with);
  if (const std::string error = engine::writePng(*args.screenshot, picture, write); !error.empty()) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  // The clock's count is reported instead of `--frames`, since they can differ: up to eight extra
  // frames run while a loaded scene has not started, so 10 can become 18, and a game that quits
  // early stays below.
  printNote(fmt::format("picture of frame {} written to {}", world.clock().frameCount(), args.screenshot->string()));
  return 0;
}

int screenshot(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write) {
  if (args.scenario) {
    engine::PlayOptions play;
    // The scenario gets the same limit as the picture, so `--frames` also bounds how far its steps
    // are played.
    play.maxFrames = args.frames;
    // The picture's own result, set by the callback because playScenarioFile returns just the
    // scenario's. It stays 0 if the callback does not run.
    int code = 0;
    const int played = playScenarioFile(*args.scenario, args.project, args.scene, args.dataDir, registry, std::move(play),
                                        [&](engine::Session& session, const engine::Scenario& scenario) {
                                          code = screenshotAtEnd(session, args, scenario.dt, write);
                                        });
    // The recording is written after both the scenario and the picture have succeeded. Otherwise
    // the scenario's failure code comes before the picture's.
    if (played == 0 && code == 0 && args.record) return recordScenario(args, write);
    return played != 0 ? played : code;
  }
  std::optional<Recording> recording;
  if (args.record) recording.emplace(args, write, false);
  // Without a recording the session simply goes on; with one, its starting state has to be taken
  // first.
  auto session = openSession(args, registry, [&](engine::Session& s) { return !recording || recording->begin(s); });
  if (!session) return 1;
  // The first scene has started by now, so this failure shuts the world down before leaving.
  if (recording && !recording->save(*session)) {
    session->world().shutdown();
    return 1;
  }
  // A fixed step of a sixtieth of a second, not measured time, so the picture does not depend on
  // the speed of the machine.
  int code = screenshotAtEnd(*session, args, 1.0 / 60.0, write, recording ? &recording->recorder : nullptr);
  // A recording that cannot be written turns the exit code into 1 even if the picture succeeded. A
  // failed picture keeps its 1 when the recording is saved.
  if (recording && !recording->save(*session)) code = 1;
  else if (recording) printNote("session recorded to " + args.record->string());
  session->world().shutdown();
  return code;
}

// Translates the window's pointer phases into the engine's for the recorder, keeping their order.
// As in the window loop, whatever is neither Down nor Drag counts as Up.
engine::PointerEvents pointerEvents(const engine::WindowEvents& events) {
  engine::PointerEvents out;
  for (const auto& [phase, at] : events.pointer)
    out.emplace_back(phase == engine::WindowEvents::Pointer::Down   ? engine::PointerPhase::Down
                     : phase == engine::WindowEvents::Pointer::Drag ? engine::PointerPhase::Drag
                                                                    : engine::PointerPhase::Up,
                     at);
  return out;
}

int window(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write) {
  // Asked before anything else, so that without a display no session is opened and no recording
  // file is written.
  if (auto why = engine::SdlWindow::noDisplay()) {
    std::cerr << "error: no display to open a window on (" << *why
              << "); use --screenshot FILE.png --frames N for a picture, or `eightworlds run` to play headless\n";
    return 2;
  }
  // The sound device, or a game that plays silently.
  const auto openAudio = [](const std::filesystem::path& projectDir, std::function<void(const std::string&)> report) {
    std::string error;
    std::unique_ptr<host::AudioOutput> audio = engine::SdlAudio::open(projectDir, std::move(report), error);
    if (!audio) std::cerr << "error: " << error << "; the game plays silently\n";
    return audio;
  };
  std::optional<Recording> recording;
  if (args.record) recording.emplace(args, write, true);
  auto session = openSession(args, registry, [&](engine::Session& s) { return !recording || recording->begin(s); }, openAudio);
  if (!session) return 1;
  // Tries the recording's path before play begins. The scene is already running here, unlike after
  // a failed openSession, so the world is shut down first.
  if (recording && !recording->save(*session)) {
    session->world().shutdown();
    return 1;
  }
  // Declared after the session it refers to, so it is destroyed before it.
  WatchedFiles watched(args.watch, *session);
  engine::World& world = session->world();
  engine::SimulatedAdNetwork& ads = session->ads();
  ads.setPersonClosesFullScreen(true);
  // The window opens after the session because its title, and its size when `--size` is absent,
  // come from the loaded project.
  const host::Vec2 size = pictureSize(args, world);
  std::string error;
  auto win = engine::SdlWindow::open(world.project().name, static_cast<int32_t>(size.x), static_cast<int32_t>(size.y),
                                     world.project().screenSize, error);
  if (!win) {
    // The game keeps its state: the store is flushed as after any run.
    std::cerr << "error: " << error << '\n';
    world.shutdown();
    return 1;
  }
  Drawing with(args, *session);
  using Clock = std::chrono::steady_clock;
  // Three times are kept: `started` for the closing statistics, `last` to measure each step, and
  // `next` as the moment the following frame is due.
  const auto started = Clock::now();
  auto last = started;
  auto next = started;
  int64_t frames = 0;
  int unstartedInARow = 0;
  bool closed = false;
  while (!closed && !world.quitRequested()) {
    engine::WindowEvents events = win->poll();
    // Tested at the top of the loop, so the frame during which the window is closed still runs and
    // is recorded.
    closed = events.closed;
    const auto now = Clock::now();
    // Bounds the step to between 0.1 ms and a quarter of a second: after a stall of 2 s the game
    // advances by 0.25 s instead of leaping, and the very first step, measured as almost nothing,
    // is still above zero.
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.25);
    last = now;
    // Passed to the world as a callback, so the world chooses the point within the frame at which
    // pointer events arrive. It refers to this iteration's `events` and must not be kept beyond
    // it.
    const auto deliver = [&] {
      for (const auto& [phase, at] : events.pointer) {
        if (phase == engine::WindowEvents::Pointer::Down) world.pointer().down(at);
        else if (phase == engine::WindowEvents::Pointer::Drag) world.pointer().drag(at);
        else world.pointer().up(at);
      }
    };
    // Polled ahead of the frame, so problems found now already appear in the picture drawn in this
    // iteration.
    watched.poll();
    world.frame(dt, events.input, deliver);
    // Records the bounded step that the world was given, not the raw time, because a replay has to
    // repeat the same steps.
    if (recording) recording->recorder.frame(dt, events.input, pointerEvents(events), world);
    // Counts frames run, including those whose picture is skipped below, so the closing rate can
    // exceed the rate of pictures shown.
    ++frames;
    // A scene that has just loaded is shown after its scripts' first frame:
    // the next frame runs at once, with the picture still on screen.
    if (world.sceneUnstarted() && ++unstartedInARow <= kMaxUnstartedFrames) continue;
    // Reached once the scene has started, or on the ninth unstarted frame in a row after eight
    // skipped ones. That way a game that loads a scene in every frame still shows pictures and
    // keeps its pace.
    unstartedInARow = 0;
    win->present(draw(*session, args, with, watched.problems));
    // A positive rate set by the game wins; zero or a negative one means the display's refresh
    // rate.
    const int32_t target = world.application().targetFrameRate() > 0 ? world.application().targetFrameRate() : win->refreshRate();
    // The due time moves on by a whole frame instead of counting from now, so small delays do not
    // add up. At 50 frames per second it moves 20 ms, and a frame that took 8 ms sleeps about 12.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    if (next < Clock::now()) next = Clock::now();  // late: do not rush to catch up
    std::this_thread::sleep_until(next);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (world.quitRequested()) printNote("quit");
  printNote(fmt::format("{} frames in {:.2f} s ({:.1f} frames per second)", frames, seconds, seconds > 0 ? frames / seconds : 0.0));
  // Saved while the world is still up, as in the screenshot path; shutdown comes after it.
  const bool recorded = !recording || recording->save(*session);
  if (recording && recorded) printNote("session recorded to " + args.record->string());
  world.shutdown();
  // Closing the window and quitting from the game both give 0; past the loop, an unwritten
  // recording is what gives 1.
  return recorded ? 0 : 1;
}

}  // namespace

// Refuses options that contradict each other before a session or window is opened, with the exit
// code of wrong usage, then picks the offscreen or the window path.
int playCommand(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write) {
  if (args.watch && args.screenshot) {
    std::cerr << "error: --watch goes with the window; a picture drawn offscreen is of one moment\n";
    return 2;
  }
  if (args.watch && args.record) {
    // A scene read again from disk is not in the recording, so its replay would differ.
    std::cerr << "error: --record goes without --watch; a recording replays the files it started with\n";
    return 2;
  }
  if (!args.screenshot && args.scenario) {
    // In the window a person plays; a scenario's steps would fight them.
    std::cerr << "error: --scenario goes with --screenshot FILE.png; `eightworlds run --scenario` plays one headless\n";
    return 2;
  }
  return args.screenshot ? screenshot(args, registry, write) : window(args, registry, write);
}

std::optional<std::pair<int32_t, int32_t>> parseSize(const std::string& text) {
  const auto x = text.find('x');
  // An empty side is refused here because stoi throws on empty text. The split is at the first x,
  // so "1280x720x2" leaves "720x2" as the height, which the digit check below refuses.
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  const auto number = [](const std::string& digits) -> std::optional<int32_t> {
    // At most five digits keeps the value at 99999 or less, so stoi cannot overflow. Allowing
    // digits alone also refuses signs and spaces, which stoi would accept.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int32_t n = std::stoi(digits);
    return n >= engine::kMinScreenSide && n <= engine::kMaxScreenSide ? std::optional<int32_t>(n) : std::nullopt;
  };
  const auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

void addPlayCommand(CLI::App& cli, Context& context) {
  // Size and frames are kept as text and checked when the command runs, so that a wrong value gets
  // this program's own message.
  struct Args {
    PlayArgs play;
    std::string size;
    std::optional<std::string> frames;
  };
  // CLI11 stores references into this object and fills it during parsing, after this function has
  // returned. The action's copy of the pointer keeps it alive until then.
  auto args = std::make_shared<Args>();
  PlayArgs& play = args->play;
  auto* cmd = cli.add_subcommand("play", "Play a project in a window in real time, or draw one picture of it offscreen");
  addProjectAndScene(*cmd, context, play.project, play.scene);
  context.naming(cmd->add_option("--data-dir", play.dataDir, "Persistent data directory"), kDirectoryName);
  cmd->add_option("--size", args->size, "Picture size WxH in pixels (default: the project's screen)");
  context.naming(cmd->add_option("--scenario", play.scenario, "With --screenshot: play this scenario's steps first"), kFileName);
  context.naming(
      cmd->add_option("--screenshot", play.screenshot, "Draw the last frame offscreen into this PNG file; no window"), kFileName);
  cmd->add_option("--frames", args->frames, "With --screenshot: frames to run before the picture (default 1)")->type_name("INT");
  cmd->add_flag("--colliders", play.colliders, "Outline every collider");
  cmd->add_flag("--watch", play.watch, "Load the scene again when its file or the project file changes");
  context.naming(cmd->add_option("--font", play.font, "TrueType font for text (default DejaVu Sans)"), kFileName);
  context.naming(cmd->add_option("--record", play.record, "When the session ends, write it as a scenario that replays it"),
                 kFileName);
  context.onChosen(cmd, [args, &context] {
    std::optional<int64_t> frames;
    // framesArgument has already printed the reason, so just the code is returned.
    if (!framesArgument(args->frames, frames)) return kUsage;
    // Without `--frames` the default in PlayArgs stays.
    args->play.frames = frames.value_or(args->play.frames);
    // Empty text leaves the size unset, and pictureSize then falls back to the project's screen.
    if (!args->size.empty()) {
      args->play.size = parseSize(args->size);
      if (!args->play.size)
        return fail(kUsage, fmt::format("--size {}: expected WIDTHxHEIGHT, each from {} to {}, such as 1280x720", args->size,
                                        engine::kMinScreenSide, engine::kMaxScreenSide));
    }
    return playCommand(args->play, context.registry());
  });
}

}  // namespace app
