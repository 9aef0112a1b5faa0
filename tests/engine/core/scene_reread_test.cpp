// A run keeps a scene's objects only while building them: each load of a
// scene reads its file again, and a file that no longer reads leaves the
// scene that is playing as it is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine_components.h"
#include "engine/core/session.h"

namespace {

namespace fs = std::filesystem;

// Writes a two-scene project into a temporary directory, opens a session on it and changes the
// scene files between loads to see what the running world keeps. SetUp starts scene 0, load() asks
// for a scene and plays a frame, and has() and errors() read the outcome from the world and the
// log. All three use session_ unchecked, so SetUp must have succeeded first.
class SceneReread : public testing::Test {
 protected:
  void SetUp() override {
    engine::registerEngineComponents(registry_);
    fs::create_directories(dir_);
    write("project.json", R"({"name": "reread", "scenes": ["a.json", "b.json"]})");
    write("a.json", R"({"name": "A", "objects": [{"name": "One"}]})");
    write("b.json", R"({"name": "B", "objects": [{"name": "Two"}]})");
    auto opened = engine::Session::open({dir_ / "project.json", dir_ / "data", &registry_, {}, {}, {}});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<engine::Session>>(opened));
    session_ = std::move(std::get<std::unique_ptr<engine::Session>>(opened));
    session_->world().start(0);
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, when session_ may still be null.
    if (session_) session_->world().shutdown();
    session_.reset();
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void load(int32_t index) {
    session_->world().scene().load(index);
    // A request is only carried out once a frame has run, so without this the old scene would
    // still be there.
    session_->world().frame(1.0 / 60.0, engine::FrameInput{});
  }
  bool has(const char* name) const { return static_cast<bool>(session_->world().scene().find(name)); }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : session_->log().lines())
      if (l.level == engine::LogLine::Level::Error) out.push_back(l.text);
    return out;
  }

  // The process id keeps test processes running side by side out of each other's files.
  fs::path dir_ = fs::temp_directory_path() / ("ew-scene-reread-" + std::to_string(::getpid()));
  host::ScriptRegistry registry_;
  std::unique_ptr<engine::Session> session_;
};

TEST_F(SceneReread, ASceneLoadedAgainIsWhatItsFileSaysNow) {
  ASSERT_TRUE(has("One"));
  load(1);
  EXPECT_TRUE(has("Two"));
  write("a.json", R"({"name": "A", "objects": [{"name": "Changed"}]})");
  load(0);
  EXPECT_TRUE(has("Changed"));
  EXPECT_FALSE(has("One"));
  EXPECT_TRUE(errors().empty());
}

TEST_F(SceneReread, AFileThatNoLongerReadsLeavesThePlayingSceneWithAnError) {
  // a.json's new contents; null removes it.
  const char* const broken[] = {R"({"name": "A", "objects": [{"name": 3}]})", "{", nullptr};
  // Scene A plays through all three rounds: no load succeeds, so "One" is the object built in
  // SetUp each time.
  for (const char* text : broken) {
    SCOPED_TRACE(text ? text : "removed");
    if (text) write("a.json", text);
    else fs::remove(dir_ / "a.json");
    // The log keeps growing over the rounds, so the old count is also the index of the first new
    // error.
    const size_t before = errors().size();
    load(0);
    EXPECT_TRUE(has("One"));
    const auto now = errors();
    ASSERT_GT(now.size(), before);
    // rfind from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(now[before].rfind("Scene \"A\" cannot be loaded: ", 0), 0u) << now[before];
  }
}

}  // namespace
