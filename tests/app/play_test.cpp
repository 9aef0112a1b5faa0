// `eightworlds play --screenshot`: pictures drawn offscreen, with no display;
// `play` without --screenshot where there is no display.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/commands.h"
#include "app/registry_setup.h"
#include "engine/draw/png_file.h"
#include "engine/io/save_file_io.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

// Two scenes of a 320 by 200 screen, each with one button of its own colour
// over the default background; Gray's button has a label.
constexpr const char* kScene = R"({"name": "%NAME%", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 50], "sizeDelta": [60, 40]},
      {"type": "Image", "color": %COLOUR%},
      {"type": "Button"}%LABEL%]}]}]})";

// A pixel of this colour means that nothing was drawn over it.
constexpr engine::Rgba kClear{48, 80, 120, 255};  // the camera's default background

// Writes a small project with three scenes into a temporary directory. Tests fill a PlayArgs with
// args(), run the command with shot(), which reads the written PNG back, and look at single pixels
// with pixel().
struct Play : ::testing::Test {
  Play() {
    app::registerAll(registry);
    // The order of the scenes matters: a scene can also be asked for by its index, and "1" means
    // gray.json.
    std::ofstream(dir.path() / "project.json") << R"({"name": "pictures", "scenes": ["red.json", "gray.json", "shapes.json"],
      "screen": [320, 200], "assets": {"materials": {"Red": {"vectors": {"_Color": [1, 0, 0, 1]}}},
      "sprites": {"Blue": {"size": [2, 2], "image": "blue.png"}, "Broken": {"size": [2, 2], "image": "broken.png"}}}})";
    // 20 pixels a unit: the camera sees 5 units above and below its axis.
    std::ofstream(dir.path() / "shapes.json") << R"({"name": "Shapes", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Crate", "position": [-3, 0, 0], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "material": "Red"}]},
      {"name": "Ball", "position": [-3, 3, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
      {"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "Blue", "color": [1, 1, 1, 1]}]},
      {"name": "NoPicture", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Broken", "color": [0, 1, 0, 1]}]}]})";
    engine::PixelBuffer blue(2, 2);
    blue.clear({0, 0, 255, 255});
    // An EXPECT, because gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_EQ(engine::writePng(dir.path() / "blue.png", blue), "");
    // The file exists but cannot be decoded, so the error under test comes from its content and
    // not from opening it.
    std::ofstream(dir.path() / "broken.png") << "not a picture";
    scene("Red", "[1, 0, 0, 1]", "");
    scene("Gray", "[0.5, 0.5, 0.5, 1]", R"(, {"type": "Text", "text": "Go"})");
  }
  // Fills the template by replacing each placeholder once. A label must begin with a comma, since
  // it follows the Button in the component list; an empty one leaves the list valid. A placeholder
  // missing from the template would make replace() throw.
  void scene(const std::string& name, const std::string& colour, const std::string& label) {
    std::string text = kScene;
    for (auto [key, value] : {std::pair<std::string, std::string>{"%NAME%", name}, {"%COLOUR%", colour}, {"%LABEL%", label}})
      text.replace(text.find(key), key.size(), value);
    // Any name other than "Red" is written to gray.json, so a third name would overwrite Gray.
    std::ofstream(dir.path() / (name == "Red" ? "red.json" : "gray.json")) << text;
  }
  // `scene` is a scene's name or its index as text. The data directory lies in the fixture's
  // folder, so runs within one test share it.
  app::PlayArgs args(const std::string& picture, const std::string& scene = "Red") {
    app::PlayArgs a;
    a.project = dir.path() / "project.json";
    a.dataDir = dir.path() / "data";
    a.scene = scene;
    a.screenshot = dir.path() / picture;
    return a;
  }
  // Plays and reads the picture back.
  engine::Texture shot(const app::PlayArgs& a) {
    // `screenshot` must be set, since it is dereferenced below. After a failed run the picture is
    // read all the same, so both errors are reported.
    EXPECT_EQ(app::playCommand(a, registry), 0);
    auto read = engine::readPng(*a.screenshot);
    EXPECT_EQ(read.error, "");
    return read.image;
  }
  // The texture's rows run from the top while canvas positions count from the bottom. In a 320 by
  // 200 picture, (130, 70) is row 200 - 1 - 70 = 129 and index 129 * 320 + 130 = 41410. Nothing
  // checks the range, so x and y must lie inside the picture.
  static engine::Rgba pixel(const engine::Texture& t, int x, int yFromBottom) {
    return t.pixels[static_cast<size_t>((t.height - 1 - yFromBottom) * t.width + x)];
  }
  std::string bytesOf(const std::filesystem::path& file) {
    // Binary mode, because the bytes of two PNG files are compared.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  testsupport::TempDir dir;
  host::ScriptRegistry registry;
};

TEST_F(Play, PictureHasTheAskedSizeAndShowsTheButtonOverTheBackground) {
  struct Case {
    std::optional<std::pair<int32_t, int32_t>> size;
    int width, height;
    float scale;  // picture pixels per canvas pixel
  };
  // Without a size the picture takes the project's screen, 320 by 200. The other two keep its
  // proportions, so one scale serves both axes.
  const Case cases[] = {{std::nullopt, 320, 200, 1}, {std::pair{640, 400}, 640, 400, 2}, {std::pair{160, 100}, 160, 100, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto a = args("red.png");
    a.size = c.size;
    const engine::Texture t = shot(a);
    ASSERT_EQ(t.width, c.width);
    ASSERT_EQ(t.height, c.height);
    // Takes canvas positions. The button covers x 100 to 160 and y 50 to 90. At scale 0.5 its
    // corner is pixel (50, 25): (101, 51) becomes (50, 25), just inside, and (98, 48) becomes (49,
    // 24), just outside.
    const auto at = [&](float x, float y) { return pixel(t, static_cast<int>(x * c.scale), static_cast<int>(y * c.scale)); };
    EXPECT_EQ(at(130, 70), (engine::Rgba{255, 0, 0, 255}));  // the button's centre
    EXPECT_EQ(at(101, 51), (engine::Rgba{255, 0, 0, 255}));  // just inside its corner
    EXPECT_EQ(at(98, 48), kClear);                           // just outside it
    EXPECT_EQ(at(10, 190), kClear);
  }
}

TEST_F(Play, DrawingIsTheSameEveryTimeAndDiffersBetweenScenes) {
  // "Gray" and "1" name the same scene, so the two files must match byte for byte, which also ties
  // down the PNG encoding.
  const engine::Texture gray = shot(args("gray-1.png", "Gray"));
  shot(args("gray-2.png", "1"));
  shot(args("red.png"));
  EXPECT_EQ(bytesOf(dir.path() / "gray-1.png"), bytesOf(dir.path() / "gray-2.png"));
  EXPECT_NE(bytesOf(dir.path() / "gray-1.png"), bytesOf(dir.path() / "red.png"));
  // The label is drawn in dark text over the button's middle.
  int dark = 0;
  // The loops stay within the button. Its fill has red 128, so values under 60 are text; the
  // background's red is 48 and would be counted too if the area were any larger.
  for (int x = 100; x < 160; ++x)
    for (int y = 50; y < 90; ++y) dark += pixel(gray, x, y).r < 60;
  EXPECT_GT(dark, 20);
}

TEST_F(Play, APressedButtonLooksPressed) {
  // The pointer goes down on the button's centre and is never released, so the button is still
  // held when the picture is drawn.
  std::ofstream(dir.path() / "press.json") << R"({"steps": [{"pointer": "down", "at": [130, 70]}]})";
  auto a = args("pressed.png");
  a.scenario = dir.path() / "press.json";
  const engine::Rgba centre = pixel(shot(a), 130, 70);
  // The unpressed button has red 255. A pressed one is darkened but still plainly visible, and its
  // green stays 0 because the tint scales the colour.
  EXPECT_LT(centre.r, 200);
  EXPECT_GT(centre.r, 100);
  EXPECT_EQ(centre.g, 0);
}

TEST_F(Play, RenderersDrawTheirMeshInTheMaterialsColourAndSpritesTheirImageOrAFlatQuad) {
  ::testing::internal::CaptureStdout();
  // Standard output is captured because the message about the broken sprite is printed there.
  const engine::Texture t = shot(args("shapes.png", "Shapes"));
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The crate is at x = -3 and y = 0. With 20 pixels a unit around the centre (160, 100) that is
  // pixel 160 - 60 = 100 across and 100 up. The ball, three units higher, is at 100 + 60 = 160.
  const engine::Rgba crate = pixel(t, 100, 100);
  EXPECT_GT(crate.r, 100);  // red, shaded by the light
  EXPECT_LT(crate.r, 255);
  EXPECT_EQ(crate.g, 0);
  const engine::Rgba ball = pixel(t, 100, 160);  // white without a material
  EXPECT_EQ(ball.r, ball.b);
  EXPECT_GT(ball.r, 100);
  // The sprite's colour is white, which leaves the image's blue as it is.
  EXPECT_EQ(pixel(t, 160, 100), (engine::Rgba{0, 0, 255, 255}));
  // The sprite whose image cannot be read, at 160 + 60 = 220, is drawn as a plain quad in its own
  // colour instead of being left out.
  EXPECT_EQ(pixel(t, 220, 100), (engine::Rgba{0, 255, 0, 255}));
  // Two units below the middle sprite, where no object lies.
  EXPECT_EQ(pixel(t, 160, 60), kClear);
  EXPECT_THAT(out, HasSubstr("error: cannot draw the sprite image: " + (dir.path() / "broken.png").string() + " is not a PNG image"));
}

TEST_F(Play, TheBundledGameShowsItsAdsAndOnAskItsColliders) {
  struct Case {
    const char* name;
    const char* steps;
    bool colliders;
    std::function<void(const engine::Texture&)> check;
  };
  // Counts pixels of exactly this colour, so a blended or shaded one does not count.
  const auto count = [](const engine::Texture& t, engine::Rgba colour) {
    return std::count(t.pixels.begin(), t.pixels.end(), colour);
  };
  // The last two cases differ only in the collider flag, so the outline colours counted in the
  // second must come from it. The interstitial is told to stay open before it is shown, so that it
  // is still up when the picture is drawn.
  const Case cases[] = {
      {"banner", R"("scene": "W1-L1", "steps": [{"frames": 2}, {"click": "Canvas/BannerButton"}, {"frames": 5}])", false,
       [](const engine::Texture& t) { EXPECT_EQ(pixel(t, 500, 10), (engine::Rgba{250, 250, 230, 255})); }},
      {"interstitial", R"("scene": "AdManagers", "steps": [
         {"ad": "nextShow", "format": "interstitial", "outcome": "stayOpen"},
         {"click": "Canvas/Variant1/LoadInterstitialAd"}, {"frames": 5},
         {"click": "Canvas/Variant1/ShowInterstitialAd"}, {"frames": 3}])", false,
       [](const engine::Texture& t) {
         EXPECT_EQ(pixel(t, 300, 400), (engine::Rgba{247, 247, 247, 255}));  // the card
         EXPECT_EQ(pixel(t, 1070, 570), (engine::Rgba{77, 77, 77, 255}));   // its close button
       }},
      {"level without colliders", R"("scene": "W1-L1", "steps": [{"frames": 1}])", false,
       [&](const engine::Texture& t) { EXPECT_EQ(count(t, {255, 217, 26, 255}), 0); }},
      {"level with colliders", R"("scene": "W1-L1", "steps": [{"frames": 1}])", true,
       [&](const engine::Texture& t) {
         EXPECT_GT(count(t, {255, 217, 26, 255}), 100);  // the goal trigger's outline
         EXPECT_GT(count(t, {51, 255, 77, 255}), 500);   // the solid colliders'
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path() / "steps.json") << "{" << c.steps << "}";
    // No project is named here or in the steps, so the command plays the bundled game.
    app::PlayArgs a;
    a.dataDir = dir.path() / "game-data";
    a.scenario = dir.path() / "steps.json";
    a.screenshot = dir.path() / "game.png";
    a.frames = 20;
    a.colliders = c.colliders;
    ::testing::internal::CaptureStdout();
    const engine::Texture t = shot(a);
    ::testing::internal::GetCapturedStdout();
    // The checks use positions in a 1280-pixel-wide picture and pixel() does not check its range,
    // so another width has to stop the test.
    ASSERT_EQ(t.width, 1280);
    c.check(t);
  }
}

// The main menu's level list hides the levels not yet reached on its first
// frame; its picture after a load from a level is the one it shows when the
// game starts in it, never the scene as its file left it.
TEST_F(Play, ASceneLoadedByTheLastFrameIsDrawnAfterItsScriptsFirstFrame) {
  // Plays the steps and returns what was written on standard error together with the picture's
  // bytes.
  const auto menu = [&](const char* steps, const char* picture) {
    std::ofstream(dir.path() / "steps.json") << "{" << steps << "}";
    app::PlayArgs a;
    // Each run has its own data directory; otherwise what one run saved could change the level
    // list the other draws.
    a.dataDir = dir.path() / (std::string(picture) + "-data");
    a.scenario = dir.path() / "steps.json";
    a.screenshot = dir.path() / picture;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    shot(a);
    ::testing::internal::GetCapturedStdout();
    return std::pair{::testing::internal::GetCapturedStderr(), bytesOf(*a.screenshot)};
  };
  // The only step presses the key that leads to the menu.
  const auto [loadedNotes, loaded] = menu(R"("scene": "W1-L1", "steps": [{"press": "M"}])", "loaded.png");
  const auto [startedNotes, startedPicture] = menu(R"("scene": "MainMenu", "steps": [])", "started.png");
  // The note names frame 2 although one key press was played: the loaded menu got a frame of its
  // own before it was drawn.
  EXPECT_THAT(loadedNotes, HasSubstr("picture of frame 2 written"));
  // EXPECT_EQ would print the raw bytes of both pictures on a failure; this prints the message.
  EXPECT_TRUE(loaded == startedPicture) << "the menu drawn after the load differs from the started menu";
}

// `--record` writes the session as a scenario that `test` replays; a
// recording that cannot be written is found before any frame runs.
TEST_F(Play, ARecordedSessionReplaysAndAnUnwritableRecordingIsFoundFirst) {
  // First a recording that succeeds and is replayed, then the same arguments with a recording that
  // cannot be written.
  auto a = args("recorded.png", "Gray");
  a.frames = 3;
  a.record = dir.path() / "session.json";
  ::testing::internal::CaptureStderr();
  shot(a);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("note: session recorded to " + a.record->string()));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(app::testCommand({*a.record}, registry), 0);
  // A scenario is reported under its file's name without the extension, hence "session".
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("PASS session"));

  // Refuses .json files and really writes all others. The picture could therefore still be
  // written, and its absence at the end shows that the command stopped early.
  const auto refuseRecordings = [](const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    return file.extension() == ".json" ? std::string("No space left on device") : engine::replaceFileAtomically(file, bytes);
  };
  // A new name, because recorded.png already exists from the first run and would defeat the last
  // check.
  a.screenshot = dir.path() / "unrecorded.png";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app::playCommand(a, registry, refuseRecordings), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("error: cannot record the session: No space left on device"));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("picture of frame")));  // no frame ran
  EXPECT_FALSE(std::filesystem::exists(*a.screenshot));
}

// With --scenario the recording is the scenario played, its paths made
// relative to the recording's folder.
TEST_F(Play, RecordingAPlayedScenarioWritesItBack) {
  std::filesystem::create_directories(dir.path() / "played" / "elsewhere");
  // The project path in a scenario is relative to the scenario's own folder: from `played`, one
  // level up.
  std::ofstream(dir.path() / "played" / "steps.json") << R"({"project": "../project.json", "scene": "Gray",
    "steps": [{"frames": 2}, {"expect": {"scene": "Gray"}}]})";
  auto a = args("played.png", "Gray");
  // Project and scene are cleared so that both have to come from the scenario.
  a.project.reset();
  a.scene.reset();
  a.scenario = dir.path() / "played" / "steps.json";
  // The recording goes one folder deeper than the scenario, so the path copied unchanged would no
  // longer lead to the project.
  a.record = dir.path() / "played" / "elsewhere" / "again.json";
  ::testing::internal::CaptureStderr();
  shot(a);
  ::testing::internal::GetCapturedStderr();
  std::ifstream in(*a.record);
  const nlohmann::json again = nlohmann::json::parse(in);
  // From played/elsewhere the project is two levels up instead of one.
  EXPECT_EQ(again["project"], "../../project.json");
  EXPECT_EQ(again["steps"], nlohmann::json::parse(R"([{"frames": 2}, {"expect": {"scene": "Gray"}}])"));
  ::testing::internal::CaptureStdout();
  // Replaying the recording shows that the rewritten path is one the command can follow.
  EXPECT_EQ(app::testCommand({*a.record}, registry), 0);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(Play, AFontThatCannotBeLoadedLeavesOutTextOnly) {
  auto a = args("nofont.png", "Gray");
  // No such file is made. shot() still expects exit code 0, so a missing font is reported without
  // failing the command.
  a.font = dir.path() / "missing.ttf";
  ::testing::internal::CaptureStderr();
  const engine::Texture t = shot(a);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("error: cannot load the font " + (dir.path() / "missing.ttf").string()));
  // Half intensity, 0.5 * 255 = 127.5, rounds to 128.
  EXPECT_EQ(pixel(t, 130, 70), (engine::Rgba{128, 128, 128, 255}));  // no label over the button
}

TEST_F(Play, AFailedWriteIsAnErrorAndLeavesNoPicture) {
  // A writer reports failure by returning a text and success by returning an empty one. This one
  // always fails and touches no file.
  const auto failing = [](const std::filesystem::path&, std::span<const uint8_t>) { return std::string("No space left on device"); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app::playCommand(args("full.png"), registry, failing), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("error: cannot write " + (dir.path() / "full.png").string() + ": No space left on device"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "full.png"));
}

// What a child process of the command did: whether it ended within the time
// given, its exit code and what it wrote on standard error.
struct ChildRun {
  // These defaults are what the caller sees if the child could not be started at all.
  bool ended = false;
  int code = -1;
  std::string err;
};

// Runs the eightworlds command with this process's environment less every
// display variable, plus `extra`; a child still running after `limit` is killed.
ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& extra,
                    const std::filesystem::path& work, std::chrono::seconds limit) {
  // The child gets an edited copy, so this process's own environment stays as it is.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view var(*e);
    // The "=" belongs to each prefix, so a variable whose name merely begins with DISPLAY is kept.
    const bool display = var.starts_with("DISPLAY=") || var.starts_with("WAYLAND_DISPLAY=") ||
                         var.starts_with("SDL_VIDEODRIVER=") || var.starts_with("XDG_RUNTIME_DIR=");
    if (!display) env.emplace_back(var);
  }
  // Added after the filtering, so `extra` can set a display variable again with a value the test
  // chose.
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<std::string> argv{EW_EIGHTWORLDS};
  argv.insert(argv.end(), args.begin(), args.end());
  // posix_spawn wants arrays of char pointers that end in null. The pointers lead into the strings
  // themselves, so neither vector may change or go away before the spawn.
  const auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  auto argvPointers = pointers(argv), envPointers = pointers(env);
  const std::string errFile = (work / "child-stderr").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  // Standard error goes to a file and not a pipe: a child that writes much cannot block while this
  // process is merely polling.
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a path to the program. It returns the
  // error number instead of setting errno, which is why strerror gets `spawned`.
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &files, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&files);
  ChildRun run;
  if (spawned != 0) {
    run.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  // The steady clock does not jump when the system time is set, so the limit holds.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended. The child
  // is polled before the time is compared, so even a limit of zero looks once.
  while (!(run.ended = ::waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // After the kill a blocking waitpid collects the child, which would otherwise remain as a
  // zombie. `ended` stays false, which tells the caller that the time ran out.
  if (!run.ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  // A child ended by a signal has no exit code and gives -1.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read after the child has gone, so the file holds all it wrote.
  std::ifstream in(errFile);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

// SDL's fallback drivers open windows nobody sees; only a real display is one.
TEST_F(Play, WithoutADisplayTheWindowIsRefusedWithOneClearLine) {
  const std::filesystem::path runtime = dir.path() / "runtime";  // no display server listens here
  std::filesystem::create_directories(runtime);
  // No value leaves the variable unset and "" sets it to nothing; a program can tell the two
  // apart, so both are tried.
  const std::vector<std::optional<std::string>> drivers = {std::nullopt, "", "offscreen", "dummy", "x11"};
  for (const auto& driver : drivers) {
    SCOPED_TRACE(driver ? "SDL_VIDEODRIVER=\"" + *driver + "\"" : "SDL_VIDEODRIVER unset");
    std::vector<std::string> extra{"XDG_RUNTIME_DIR=" + runtime.string()};
    if (driver) extra.push_back("SDL_VIDEODRIVER=" + *driver);
    const std::vector<std::string> play = {"play", (dir.path() / "project.json").string(), "--data-dir",
                                           (dir.path() / "data").string()};
    // A window that did open would keep running, so the limit turns that fault into a failed test
    // instead of a hang.
    const ChildRun run = runChild(play, extra, dir.path(), std::chrono::seconds(20));
    ASSERT_TRUE(run.ended) << "play was still running without a display\n" << run.err;
    // The same exit code as for refused arguments, since nothing was played.
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_THAT(run.err, ::testing::StartsWith("error: no display"));
    EXPECT_THAT(run.err, HasSubstr("--screenshot"));
    EXPECT_THAT(run.err, HasSubstr("eightworlds run"));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The refusal has to come before the data directory is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
  }
}

TEST(PlaySize, IsWidthByHeightInWholePixelsFrom16To16384) {
  // Both limits belong to the range: 16 and 16384 are accepted, 15 and 16385 are not. The rest
  // lack a number, have a stray letter or a sign, or do not fit in 32 bits, as 99999999999.
  const std::pair<const char*, std::optional<std::pair<int32_t, int32_t>>> cases[] = {
      {"1280x720", std::pair{1280, 720}}, {"16x16384", std::pair{16, 16384}}, {"15x720", std::nullopt},
      {"720x16385", std::nullopt},        {"0x720", std::nullopt},            {"1280", std::nullopt},
      {"x720", std::nullopt},             {"1280x", std::nullopt},            {"12a0x720", std::nullopt},
      {"-5x5", std::nullopt},             {"99999999999x1", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(app::parseSize(text), want) << text;
}

}  // namespace
