// The save-file service on real files: what it reads back, and that a
// failed save leaves the old file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>

#include "engine/savefile/nrbf_save_files.h"
#include "engine/savefile/player_writer.h"
#include "engine/io/save_file_io.h"
#include "stream_bytes.h"

namespace engine::nrbf_test {
namespace {

using Kind = host::PlayerReadResult::Kind;

// Runs the save service on real files in a temporary directory: it saves, reads back, and looks at
// the directory itself. GoogleTest builds a new fixture for each test, so every test starts with
// its own directory and service. The write functions report by string, empty for success, while
// reads give a kind, a record and a reason. Tests of failing saves also list the directory, since
// a leftover temporary file would show up only there.
class SaveFilesTest : public ::testing::Test {
 protected:
  std::string file(const char* name = "player.save") const { return (dir_.path() / name).string(); }

  TempDir dir_;
  NrbfSaveFiles saves_;
};

TEST_F(SaveFilesTest, TwoSavesInARowLeaveOnlyTheSecond) {
  ASSERT_EQ(saves_.writePlayer(file(), {1, {1, 2, 3}}), "");
  ASSERT_EQ(saves_.writePlayer(file(), {2, {-4, 5.5f, 6}}), "");
  const host::PlayerReadResult r = saves_.readPlayer(file());
  ASSERT_EQ(r.kind, Kind::Player) << r.reason;
  EXPECT_EQ(r.record.level, 2);
  EXPECT_EQ(r.record.position, host::Vec3(-4, 5.5f, 6));
  // The file must hold the second stream and nothing else, with no bytes added by the service.
  EXPECT_EQ(readBytes(file()), nrbf::writePlayerStream({2, {-4, 5.5f, 6}}));
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"player.save"});
}

TEST_F(SaveFilesTest, ReadsWhatOtherWritersWrote) {
  // This stream names the class Game.PlayerData and uses full library display names, unlike the
  // project's own writer, so recognition cannot depend on that writer's exact names.
  writeBytes(file(), otherWritersPlayer(33, 0.5f, -1, 2).data);
  const host::PlayerReadResult r = saves_.readPlayer(file());
  ASSERT_EQ(r.kind, Kind::Player) << r.reason;
  EXPECT_EQ(r.record.level, 33);
  EXPECT_EQ(r.record.position, host::Vec3(0.5f, -1, 2));
}

TEST_F(SaveFilesTest, ReadResultsForFilesThatHoldNoUsablePlayer) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Kind kind;
    const char* says;  // part of the reason, after the file's path
  };
  // The array record starts at byte 114, the offset expected below: 17 bytes of header, 7 for each
  // of the two libraries and 83 for the class record with its values.
  Bytes shortPosition;
  shortPosition.header().library(2, "G").library(3, "W").append(playerClass(1, "PlayerData", 2, 3, 1, 4));
  shortPosition.singles(4, {1, 2}).end();
  const Case cases[] = {
      {"empty file", {}, Kind::Unreadable, ": at byte 0: stream ends inside the stream header"},
      {"not the format", {'h', 'e', 'l', 'l', 'o'}, Kind::Unreadable, ": at byte 0: the stream starts with"},
      {"cut short",
       [] {
         auto b = nrbf::writePlayerStream({1, {1, 2, 3}});
         // Drops the one-byte end record and the four bytes of the last Single, so the stream
         // stops inside the position array.
         b.resize(b.size() - 5);
         return b;
       }(),
       Kind::Unreadable, ": at byte"},
      {"two position numbers", shortPosition.data, Kind::Unreadable,
       ": at byte 114: the player record's position holds 2 numbers"},
      {"another object", Bytes{}.header().string(1, "hello").end().data, Kind::Other, " holds no player record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file(), c.bytes);
    const host::PlayerReadResult r = saves_.readPlayer(file());
    EXPECT_EQ(r.kind, c.kind);
    // Searching backwards from index 0 can match only at the start, so this checks that the reason
    // begins with the file's path.
    EXPECT_EQ(r.reason.rfind(file(), 0), 0u) << r.reason;
    EXPECT_NE(r.reason.find(c.says), std::string::npos) << r.reason;
  }
}

TEST_F(SaveFilesTest, MissingFilesAndDirectoriesAreNotSaveFiles) {
  EXPECT_FALSE(saves_.exists(file()));
  host::PlayerReadResult r = saves_.readPlayer(file());
  EXPECT_EQ(r.kind, Kind::Unreadable);
  EXPECT_EQ(r.reason, "no save file at " + file());

  fs::create_directory(file("folder.save"));
  // A directory has a path that exists on disk, yet it must not count as a save.
  EXPECT_FALSE(saves_.exists(file("folder.save")));
  EXPECT_EQ(saves_.readPlayer(file("folder.save")).kind, Kind::Unreadable);
}

TEST_F(SaveFilesTest, OversizedFilesAreNotRead) {
  { std::ofstream out(file()); }
  // One byte over the limit, 16777217, is the smallest size that must be refused.
  fs::resize_file(file(), kMaxSaveFileBytes + 1);  // sparse: no 16 MiB written
  const host::PlayerReadResult r = saves_.readPlayer(file());
  EXPECT_EQ(r.kind, Kind::Unreadable);
  EXPECT_NE(r.reason.find("is larger than the 16777216 bytes"), std::string::npos) << r.reason;
}

TEST_F(SaveFilesTest, ASaveIntoAMissingDirectoryFailsAndCreatesNothing) {
  // The temporary file goes beside the target, so a missing parent directory already stops the
  // save at its first step.
  const std::string target = (dir_.path() / "absent" / "player.save").string();
  const std::string reason = saves_.writePlayer(target, {1, {1, 2, 3}});
  EXPECT_NE(reason.find("cannot create a temporary file beside " + target), std::string::npos) << reason;
  EXPECT_TRUE(entries(dir_.path()).empty());
}

// A save that fails while writing must leave the old file and no
// temporary one. The file size limit makes the write itself fail, which
// works even for root, who ignores permissions.
TEST_F(SaveFilesTest, ASaveThatFailsMidWriteLeavesTheOldFile) {
  ASSERT_EQ(saves_.writePlayer(file(), {1, {1, 2, 3}}), "");
  const std::vector<uint8_t> before = readBytes(file());

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process, which would take the whole test run with it.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of the signal
  rlimit small = old;
  // Only the soft limit drops, because an unprivileged process could not raise a lowered hard
  // limit again. The stream header alone takes 17 bytes, so 16 cannot hold the save.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string reason = saves_.writePlayer(file(), {2, {4, 5, 6}});
  // The limit covers the whole process, so it is lifted before the checks and before anything else
  // writes a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  // The temporary file's name in the reason shows that the write failed, not the later
  // replacement.
  EXPECT_NE(reason.find("cannot write " + file() + ".tmp-"), std::string::npos) << reason;
  EXPECT_EQ(readBytes(file()), before);
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"player.save"});
}

TEST_F(SaveFilesTest, ASaveOverADirectoryFailsAndRemovesItsTemporaryFile) {
  // A file cannot be renamed over a directory, so here the save fails at its last step, after the
  // temporary file has been written.
  fs::create_directories(file() + "/inside");
  const std::string reason = saves_.writePlayer(file(), {1, {1, 2, 3}});
  EXPECT_NE(reason.find("cannot put the new file in place of " + file()), std::string::npos) << reason;
  EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"player.save"});
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(SaveFilesTest, APositionThatIsNoPointIsNotSaved) {
  ASSERT_EQ(saves_.writePlayer(file(), {1, {1, 2, 3}}), "");
  const std::string reason = saves_.writePlayer(file(), {2, {1, INFINITY, 3}});
  EXPECT_NE(reason.find("the position is not a finite point"), std::string::npos) << reason;
  // Level 1 is the first save's, so the refused one changed nothing on disk.
  EXPECT_EQ(saves_.readPlayer(file()).record.level, 1);
}

TEST_F(SaveFilesTest, TemporaryFilesOfDeadWritersAreRemovedByTheNextSave) {
  // pid 2^22 + 1 is above the kernel's largest, so no process has it.
  const std::string stale = file() + ".tmp-4194305-0-1";
  // The parent process is running during the test and is not the writer itself, so its file stands
  // for another live writer's.
  const std::string live = file() + ".tmp-" + std::to_string(getppid()) + "-0-1";
  // The writer is just as dead here, but the file belongs to another save, and saving player.save
  // must leave it alone.
  const std::string other = file("other.save") + ".tmp-4194305-0-1";
  for (const std::string& f : {stale, live, other}) std::ofstream{f};
  ASSERT_EQ(saves_.writePlayer(file(), {1, {1, 2, 3}}), "");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
}  // namespace engine::nrbf_test
