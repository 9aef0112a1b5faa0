// `eightworlds play`: the game in a window in real time, or one picture of
// it drawn offscreen after a number of fixed-time frames.
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <fmt/format.h>

#include "app/cli.h"
#include "app/commands/commands.h"
#include "app/commands/output.h"
#include "engine/draw/painter.h"
#include "engine/draw/png_file.h"
#include "engine/draw/scene_drawing.h"
#include "engine/project/scene_desc.h"
#include "scenario/scenario.h"
#include "engine/core/session.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_window.h"

namespace app {

namespace {

std::unique_ptr<engine::Session> openSession(const PlayArgs& args, const host::ScriptRegistry& registry,
                                             decltype(engine::SessionOptions::openAudio) openAudio = {}) {
  const std::filesystem::path project = args.project.value_or(defaultProject());
  auto opened = engine::Session::open({project, args.dataDir, &registry, printLine, printNote, {}, std::move(openAudio)});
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
  session->world().start(*start);
  return session;
}

// The picture's size: `--size` when given, else the project's screen.
host::Vec2 pictureSize(const PlayArgs& args, const engine::World& world) {
  return args.size ? host::Vec2(args.size->first, args.size->second) : world.project().screenSize;
}

// The font, or none with one error line; the rest still draws.
std::unique_ptr<engine::TrueTypeText> openFont(const PlayArgs& args) {
  std::string error;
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
  engine::SpriteImages images;
  host::Vec2 size;
  engine::PixelBuffer picture;
};

const engine::PixelBuffer& draw(engine::Session& session, const PlayArgs& args, Drawing& with) {
  const auto list = engine::drawScene(session.world(), {with.size, args.colliders, &session.ads(), &with.images});
  engine::paint(list, with.picture, with.font.get());
  return with.picture;
}

int screenshotAtEnd(engine::Session& session, const PlayArgs& args, double dt, const engine::FileWriter& write) {
  engine::World& world = session.world();
  while (!world.quitRequested() && world.clock().frameCount() < args.frames) world.frame(dt, engine::FrameInput{});
  Drawing with(args, session);
  const engine::PixelBuffer& picture = draw(session, args, with);
  if (const std::string error = engine::writePng(*args.screenshot, picture, write); !error.empty()) {
    std::cerr << "error: " << error << '\n';
    return 1;
  }
  printNote(fmt::format("picture of frame {} written to {}", world.clock().frameCount(), args.screenshot->string()));
  return 0;
}

int screenshot(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write) {
  if (args.scenario) {
    engine::PlayOptions play;
    play.maxFrames = args.frames;
    int code = 0;
    const int played = playScenarioFile(*args.scenario, args.project, args.scene, args.dataDir, registry, std::move(play),
                                        [&](engine::Session& session, const engine::Scenario& scenario) {
                                          code = screenshotAtEnd(session, args, scenario.dt, write);
                                        });
    return played != 0 ? played : code;
  }
  auto session = openSession(args, registry);
  if (!session) return 1;
  const int code = screenshotAtEnd(*session, args, 1.0 / 60.0, write);
  session->world().shutdown();
  return code;
}

int window(const PlayArgs& args, const host::ScriptRegistry& registry) {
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
  auto session = openSession(args, registry, openAudio);
  if (!session) return 1;
  engine::World& world = session->world();
  engine::SimulatedAdNetwork& ads = session->ads();
  ads.setPersonClosesFullScreen(true);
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
  const auto started = Clock::now();
  auto last = started;
  auto next = started;
  int64_t frames = 0;
  bool closed = false;
  while (!closed && !world.quitRequested()) {
    engine::WindowEvents events = win->poll();
    closed = events.closed;
    const auto now = Clock::now();
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.25);
    last = now;
    const auto deliver = [&] {
      for (const auto& [phase, at] : events.pointer) {
        if (ads.fullScreenOpen()) {
          // The ad covers the game: only its close button answers.
          if (phase == engine::WindowEvents::Pointer::Up &&
              engine::fullScreenAdCloseButton(world.project().screenSize).contains(at))
            ads.closeFullScreen();
          continue;
        }
        if (phase == engine::WindowEvents::Pointer::Down) world.pointerDown(at);
        else if (phase == engine::WindowEvents::Pointer::Drag) world.pointerDrag(at);
        else world.pointerUp(at);
      }
    };
    world.frame(dt, events.input, deliver);
    ++frames;
    win->present(draw(*session, args, with));
    const int32_t target = world.application().targetFrameRate() > 0 ? world.application().targetFrameRate() : win->refreshRate();
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    if (next < Clock::now()) next = Clock::now();  // late: do not rush to catch up
    std::this_thread::sleep_until(next);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (world.quitRequested()) printNote("quit");
  printNote(fmt::format("{} frames in {:.2f} s ({:.1f} frames per second)", frames, seconds, seconds > 0 ? frames / seconds : 0.0));
  world.shutdown();
  return 0;
}

}  // namespace

int playCommand(const PlayArgs& args, const host::ScriptRegistry& registry, const engine::FileWriter& write) {
  if (!args.screenshot && args.scenario) {
    // In the window a person plays; a scenario's steps would fight them.
    std::cerr << "error: --scenario goes with --screenshot FILE.png; `eightworlds run --scenario` plays one headless\n";
    return 2;
  }
  return args.screenshot ? screenshot(args, registry, write) : window(args, registry);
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

void addPlayCommand(CLI::App& cli, Context& context) {
  struct Args {
    PlayArgs play;
    std::string size;
    std::optional<std::string> frames;
  };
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
  context.naming(cmd->add_option("--font", play.font, "TrueType font for text (default DejaVu Sans)"), kFileName);
  context.onChosen(cmd, [args, &context] {
    std::optional<int64_t> frames;
    if (!framesArgument(args->frames, frames)) return kUsage;
    args->play.frames = frames.value_or(args->play.frames);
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
