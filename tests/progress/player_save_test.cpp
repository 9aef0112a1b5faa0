// The player's save and load commands, on a stand-in for the save-file service.
#include <map>

#include "host/save_file.h"
#include "host/ui.h"
#include "progress/player.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

using ::testing::ElementsAre;

// Keeps "files" in memory; a test can make writes fail or plant what a read finds.
class FakeSaveFiles final : public host::SaveFiles {
 public:
  bool exists(const std::string& path) const override { return files.count(path) > 0; }
  // Counts each call, including one that is made to fail, so `writes` tells how often a save was
  // attempted. An empty return means success; other text is the reason of the failure.
  std::string writePlayer(const std::string& path, const host::PlayerRecord& record) override {
    ++writes;
    // Returns before touching `files`, so a failed write leaves no entry and `exists` stays false
    // for a new path.
    if (!failWrites.empty()) return failWrites;
    // Kept in the form a read returns, so `readPlayer` can hand it back unchanged.
    files[path] = {host::PlayerReadResult::Kind::Player, record, {}};
    return {};
  }
  // `at` throws for a path that was not stored, so a load has to ask `exists` first.
  host::PlayerReadResult readPlayer(const std::string& path) const override { return files.at(path); }
  std::map<std::string, host::PlayerReadResult> files;
  std::string failWrites;
  int writes = 0;
};

class PlayerSave : public ProgressFixture {
 public:
  // Sets the save-file service before `start` builds the world, runs one frame, then drops the
  // lines logged so far, so each test sees only what its own command logs.
  PlayerSave() {
    saveFiles = &files;
    auto player = object("Hero", {component("Player", {{"level", 4}, {"score", {{"ref", "Label"}, {"component", "Text"}}}})});
    player.position = {1, 2, 3};
    start({scene("S", {player, object("Label", {component("Text", {{"text", "old"}})})})});
    frames(1);
    lines();
  }
  progress::Player& hero() { return script<progress::Player>("Hero"); }
  std::string label() { return at("Label").component<host::Text>()->text; }
  FakeSaveFiles files;
  const std::string path = "/data/player.save";
};

TEST_F(PlayerSave, LoadBeforeAnySaveReportsThePathAndChangesNothing) {
  command("Hero", "Player", "LoadPlayer");
  EXPECT_THAT(lines(), ElementsAre("error: Save file not found in /data/player.save"));
  EXPECT_EQ(hero().level, 4);
  EXPECT_EQ(at("Hero").position(), host::Vec3(1, 2, 3));
  EXPECT_EQ(label(), "old");
}

// Level and position come back from the record, but the label shows the world's running sum: -15
// is added after the save and still appears after the load.
TEST_F(PlayerSave, SaveMoveLoadBringsBackLevelAndPositionAndShowsTheRunningScore) {
  command("Hero", "Player", "SavePlayer");
  ASSERT_EQ(files.files.at(path).record.level, 4);
  at("Hero").setPosition({9, 9, 9});
  hero().level = 7;
  world->scoreSum().add(-15);
  command("Hero", "Player", "LoadPlayer");
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(hero().level, 4);
  EXPECT_EQ(at("Hero").position(), host::Vec3(1, 2, 3));
  EXPECT_EQ(label(), "-15");
}

// Both saves go to one path, so the second record replaces the first, while the count of 2 shows
// that both were written.
TEST_F(PlayerSave, TwoSavesKeepOnlyTheSecond) {
  command("Hero", "Player", "SavePlayer");
  at("Hero").setPosition({5, 6, 7});
  command("Hero", "Player", "SavePlayer");
  EXPECT_EQ(files.files.at(path).record.position, host::Vec3(5, 6, 7));
  EXPECT_EQ(files.writes, 2);
}

// A file holding another object is passed over silently, an unreadable one is logged with its
// reason, and neither changes level, position or label.
TEST_F(PlayerSave, FilesThatAreNotAPlayerLeaveThePlayerAsItIs) {
  struct Case {
    const char* name;
    host::PlayerReadResult::Kind kind;
    const char* reason;
    const char* line;  // the error line, if any
  };
  const Case cases[] = {
      {"another object", host::PlayerReadResult::Kind::Other, "", nullptr},
      {"not the format", host::PlayerReadResult::Kind::Unreadable, "the stream ends at byte 12 inside a class record",
       "error: Save file /data/player.save could not be read: the stream ends at byte 12 inside a class record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::PlayerReadResult read;
    read.kind = c.kind;
    read.reason = c.reason;
    // Planting a result also makes `exists` true, which takes the load past the "not found" error
    // and on to the read.
    files.files[path] = read;
    command("Hero", "Player", "LoadPlayer");
    EXPECT_EQ(lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(hero().level, 4);
    EXPECT_EQ(at("Hero").position(), host::Vec3(1, 2, 3));
    EXPECT_EQ(label(), "old");
  }
}

TEST_F(PlayerSave, AFailedSaveIsReportedOnce) {
  files.failWrites = "no space left on device";
  command("Hero", "Player", "SavePlayer");
  EXPECT_THAT(lines(), ElementsAre("error: Save file could not be written to /data/player.save: no space left on device"));
  EXPECT_FALSE(files.exists(path));
}

}  // namespace
}  // namespace progresstest
