// Both watchers see a watched file written, replaced by a rename, deleted
// and created again, and not a change to another file beside it.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/io/file_watch.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the text has reached the file
// before a test asks the watcher.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The parameter picks the watcher, true for inotify and false for polling, and both must meet the
// same expectations.
class FileWatchTest : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<engine::FileWatcher> make() { return GetParam() ? engine::inotifyWatcher() : engine::pollingWatcher(); }
  testsupport::TempDir dir;
};

TEST_P(FileWatchTest, SeesEveryWayAWatchedFileChanges) {
  const fs::path file = dir.path() / "scene.json", beside = dir.path() / "other.json";
  write(file, "{}");
  write(beside, "{}");
  auto watcher = make();
  ASSERT_NE(watcher, nullptr);
  watcher->watch({file});
  // The file as it was when watch() was called is the baseline, so its mere existence is no
  // change.
  EXPECT_FALSE(watcher->changed());

  struct Case {
    const char* what;
    std::function<void()> act;
    bool seen;
  };
  // The cases share one watcher and run in order, each starting from the file the last one left.
  // The watched file goes from 2 bytes to 18, 9, 0, gone and 2 again, so each change shows in more
  // than a timestamp.
  const std::vector<Case> cases = {
      {"another file written", [&] { write(beside, "{\"a\": 1}"); }, false},
      {"written", [&] { write(file, "{\"name\": \"longer\"}"); }, true},
      {"replaced by a rename", [&] {
         // The text goes to a second file first, so the watched name changes by the rename alone.
         write(dir.path() / "scene.json.tmp", "{\"b\": 22}");
         fs::rename(dir.path() / "scene.json.tmp", file);
       }, true},
      {"truncated", [&] { fs::resize_file(file, 0); }, true},
      {"deleted", [&] { fs::remove(file); }, true},
      {"created again", [&] { write(file, "{}"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(watcher->changed(), c.seen);
    // Asking uses the report up: however many events one act caused, the second call finds
    // nothing.
    EXPECT_FALSE(watcher->changed());
  }
}

// A second watch() replaces the set of files and does not add to it.
TEST_P(FileWatchTest, WatchingOtherFilesForgetsTheFirst) {
  const fs::path first = dir.path() / "a.json", second = dir.path() / "b.json";
  write(first, "{}");
  write(second, "{}");
  auto watcher = make();
  watcher->watch({first});
  watcher->watch({second});
  write(first, "{\"x\": 1}");
  EXPECT_FALSE(watcher->changed());
  write(second, "{\"x\": 1}");
  EXPECT_TRUE(watcher->changed());
}

// At watch() neither the file nor its directory exists. The directory and the file both appear
// before the one question, so the watcher has to catch up with both.
TEST_P(FileWatchTest, SeesAFileWhoseDirectoryComesLater) {
  const fs::path file = dir.path() / "later" / "scene.json";
  auto watcher = make();
  watcher->watch({file});
  fs::create_directory(dir.path() / "later");
  write(file, "{}");
  EXPECT_TRUE(watcher->changed());
}

INSTANTIATE_TEST_SUITE_P(Watchers, FileWatchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Inotify" : "Polling"; });

}  // namespace
