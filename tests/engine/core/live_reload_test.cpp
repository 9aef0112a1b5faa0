// Live reload driven by a stand-in watcher, without a window: what reloads,
// what stays, and files that do not load (broken, truncated, missing).
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/engine_components.h"
#include "engine/core/live_reload.h"
#include "support/temp_dir.h"

namespace {

using engine::LiveReload;
using Outcome = LiveReload::Outcome;

// Stands in for the real watcher: a test sets pending to announce a change, and changed() reports
// it once and clears it. The list given to watch() is kept so tests can check which files are
// followed.
struct FakeWatcher final : engine::FileWatcher {
  void watch(const std::vector<std::filesystem::path>& files) override {
    watched = files;
    // The callback is taken out before it is called, so it cannot run a second time even if it
    // leads to another watch().
    if (onWatch) std::exchange(onWatch, nullptr)();
  }
  bool changed() override { return std::exchange(pending, false); }
  std::vector<std::filesystem::path> watched;
  bool pending = false;
  std::function<void()> onWatch;  // once, as the next watch begins
};

// The temporary stream closes at the end of the statement, so the text has been handed to the file
// system before the next poll reads it. Existing content is replaced.
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The names are spliced in without escaping, so they must not contain quotes or backslashes.
std::string scene(const std::string& name, const std::string& object) {
  return R"({"name": ")" + name + R"(", "objects": [{"name": ")" + object + R"("}]})";
}

class LiveReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component types must be registered before the session opens, as it is handed this
    // registry.
    engine::registerEngineComponents(registry);
    write(dir.path() / "project.json", R"({"name": "Reload", "scenes": ["a.json", "b.json"]})");
    write(dir.path() / "a.json", scene("A", "First"));
    write(dir.path() / "b.json", scene("B", "Other"));
    auto opened = engine::Session::open({dir.path() / "project.json", dir.path() / "data", &registry, {}, {}, {}});
    // A failed open ends SetUp here with session still null, which is why TearDown checks it.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<engine::Session>>(opened));
    session = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
    // Scene 0 is a.json. The reloader is built after the start, so its first watch list can
    // include the running scene.
    session->world().start(0);
    reload = std::make_unique<LiveReload>(*session, watcher);
  }
  void TearDown() override {
    if (session) session->world().shutdown();
  }

  // A change seen now, then a poll once the files have been quiet.
  Outcome change() {
    // The first poll only notes the change and starts the wait; moving the clock by exactly kQuiet
    // is enough for the second one to act.
    watcher.pending = true;
    EXPECT_EQ(reload->poll(now), Outcome::Nothing);
    now += LiveReload::kQuiet;
    return reload->poll(now);
  }
  void frame() { session->world().frame(1.0 / 60, {}); }
  bool has(const char* name) { return session->world().scene().find(name) != nullptr; }

  testsupport::TempDir dir;
  host::ScriptRegistry registry;
  // Declared after the directory and the registry and before the reloader, so that destruction in
  // reverse order removes the reloader first and the registry after the session.
  std::unique_ptr<engine::Session> session;
  FakeWatcher watcher;
  std::unique_ptr<LiveReload> reload;
  // A clock moved by hand, so the tests never have to sleep.
  LiveReload::Clock::time_point now{};
};

TEST_F(LiveReloadTest, AnEditedSceneLoadsAgainAndProcessValuesAndTheStoreStay) {
  // Only the project file and the running scene are watched; b.json is not, as its scene is not
  // loaded.
  EXPECT_EQ(watcher.watched, (std::vector<std::filesystem::path>{dir.path() / "project.json", dir.path() / "a.json"}));
  // Values held outside the scene, set here to show that a reload replaces the scene's objects but
  // not these.
  session->world().host().processValues->get<int>() = 7;
  session->prefs().setInt("kept", 3);
  write(dir.path() / "a.json", scene("A", "Second"));
  EXPECT_EQ(change(), Outcome::Reloaded);
  EXPECT_TRUE(has("First"));  // until the end of the frame
  frame();
  EXPECT_FALSE(has("First"));
  EXPECT_TRUE(has("Second"));
  EXPECT_EQ(session->world().host().processValues->get<int>(), 7);
  EXPECT_EQ(session->prefs().getInt("kept", 0), 3);
  EXPECT_TRUE(reload->problems().empty());
}

TEST_F(LiveReloadTest, NothingIsReadUntilTheFilesAreQuiet) {
  write(dir.path() / "a.json", scene("A", "Second"));
  watcher.pending = true;
  EXPECT_EQ(reload->poll(now), Outcome::Nothing);
  // With the first change at 0 and the second at half of kQuiet, the poll at one full kQuiet must
  // still wait. The reload comes at one and a half, a full kQuiet after the last write.
  now += LiveReload::kQuiet / 2;
  watcher.pending = true;  // written again: the wait starts over
  EXPECT_EQ(reload->poll(now), Outcome::Nothing);
  now += LiveReload::kQuiet / 2;
  EXPECT_EQ(reload->poll(now), Outcome::Nothing);
  now += LiveReload::kQuiet / 2;
  EXPECT_EQ(reload->poll(now), Outcome::Reloaded);
  // The change has been used up, so more quiet time does not load the files again.
  EXPECT_EQ(reload->poll(now + LiveReload::kQuiet), Outcome::Nothing);
}

TEST_F(LiveReloadTest, AFileThatDoesNotLoadLeavesTheSceneUntilItIsFixed) {
  const std::string good = scene("A", "Second");
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    // A part of the message expected in the first problem reported.
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"truncated mid-write", [&] { write(dir.path() / "a.json", good.substr(0, good.size() / 2)); }, "JSON"},
      {"emptied", [&] { write(dir.path() / "a.json", ""); }, "JSON"},
      {"deleted", [&] { std::filesystem::remove(dir.path() / "a.json"); }, "not found"},
      {"replaced by a directory", [&] {
         // The file has to go first, because a directory cannot be created under a name that a
         // file holds.
         std::filesystem::remove(dir.path() / "a.json");
         std::filesystem::create_directory(dir.path() / "a.json");
       }, "not a regular file"},
      {"a field of the wrong kind", [&] { write(dir.path() / "a.json", R"({"name": "A", "objects": [{"name": 5}]})"); },
       "must be a string"},
      {"the running scene renamed", [&] { write(dir.path() / "a.json", scene("Renamed", "Second")); },
       "the running scene `A` is no longer in the project's scenes"},
      {"a broken project file", [&] { write(dir.path() / "project.json", R"({"name": "Reload", "scenes": []})"); },
       "at least one scene"},
  };
  // Each case starts with scene A holding "First" and ends by putting both files back, so the
  // cases do not depend on one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    // Asserted rather than expected, as the lines below read the first problem, which must exist.
    ASSERT_EQ(change(), Outcome::Refused);
    ASSERT_FALSE(reload->problems().empty());
    EXPECT_NE(reload->problems()[0].formatted().find(c.problem), std::string::npos) << reload->problems()[0].formatted();
    frame();
    EXPECT_TRUE(has("First"));
    // In one case a.json is a directory, which write() could not replace; when the file is
    // missing, this call does nothing.
    std::filesystem::remove_all(dir.path() / "a.json");
    write(dir.path() / "a.json", scene("A", "First"));
    write(dir.path() / "project.json", R"({"name": "Reload", "scenes": ["a.json", "b.json"]})");
    // A successful reload also clears the problems left by the refused one.
    EXPECT_EQ(change(), Outcome::Reloaded);
    EXPECT_TRUE(reload->problems().empty());
    // The reloaded scene takes over at the end of this frame, ready for the next case.
    frame();
  }
}

// A write the watch could not see, between the read and the watch beginning
// again, is read once the files are quiet.
TEST_F(LiveReloadTest, AWriteJustAfterTheReadIsNotLost) {
  write(dir.path() / "a.json", scene("A", "Second"));
  // Runs when the reloader starts watching again, after it has read "Second". The watcher never
  // announces this write, since pending stays false, so the second reload must come from the
  // reloader's own check.
  watcher.onWatch = [&] { write(dir.path() / "a.json", scene("A", "Third, longer")); };
  EXPECT_EQ(change(), Outcome::Reloaded);
  frame();
  EXPECT_TRUE(has("Second"));
  now += LiveReload::kQuiet;
  EXPECT_EQ(reload->poll(now), Outcome::Reloaded);
  frame();
  EXPECT_TRUE(has("Third, longer"));
}

TEST_F(LiveReloadTest, TheWatchFollowsTheSceneTheGameLoads) {
  session->world().scene().load(1);
  frame();
  // Nothing has changed on disk, but this poll is where the watch list moves on to the newly
  // loaded scene's file.
  EXPECT_EQ(reload->poll(now), Outcome::Nothing);
  EXPECT_EQ(watcher.watched, (std::vector<std::filesystem::path>{dir.path() / "project.json", dir.path() / "b.json"}));
  write(dir.path() / "b.json", scene("B", "Changed"));
  EXPECT_EQ(change(), Outcome::Reloaded);
  frame();
  EXPECT_TRUE(has("Changed"));
}

}  // namespace
