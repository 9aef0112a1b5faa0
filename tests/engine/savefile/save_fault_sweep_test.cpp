// Every file-system call of a save, failed in turn: once, from then on, and
// as a power loss that drops what was never synced. The save file must then
// hold the previous save or the new one. A writer that empties the file and
// writes it in place fails this sweep, which shows the sweep can catch it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "engine/savefile/nrbf_save_files.h"
#include "engine/savefile/player_writer.h"
#include "engine/io/save_file_io.h"
#include "stream_bytes.h"
#include "support/faulty_file_system.h"

namespace engine::nrbf_test {
namespace {

using testsupport::FaultyFileSystem;
using Writer = std::function<std::string(const fs::path&, std::span<const uint8_t>, FileSystem&)>;

// The naive way: truncate, then write in place.
std::string writeInPlace(const fs::path& file, std::span<const uint8_t> bytes, FileSystem& files) {
  const int fd = files.open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return "cannot open " + file.string();
  const int rc = files.writeAll(fd, file, bytes.data(), bytes.size());
  ::close(fd);
  return rc == 0 ? "" : "cannot write " + file.string();
}

// Saves over an earlier save with each call failed in turn; returns every
// case that left the file holding neither save.
std::vector<std::string> sweep(const Writer& write, const fs::path& dir) {
  const fs::path file = dir / "player.save";
  const std::vector<uint8_t> before = nrbf::writePlayerStream({3, {1, 2, 3}});
  const std::vector<uint8_t> after = nrbf::writePlayerStream({4, {-7, 0.5f, 9}});
  const auto prepare = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeBytes(file, before);
  };
  prepare();
  FaultyFileSystem counting;
  EXPECT_EQ(write(file, after, counting), "");
  const int calls = counting.calls();
  EXPECT_GE(calls, 2) << "the save must reach the file system through the seam";

  std::vector<std::string> wrong;
  for (const char* fault : {"once", "from then on", "power loss"}) {
    for (int n = 1; n <= calls + 1; ++n) {
      prepare();
      FaultyFileSystem files;
      files.failCall(n, fault == std::string("once") ? FaultyFileSystem::Mode::Once
                                                     : FaultyFileSystem::Mode::FromThenOn);
      const std::string error = write(file, after, files);
      if (fault == std::string("power loss")) files.dropUnsyncedWrites();
      const std::vector<uint8_t> held = readBytes(file);
      const std::string where = std::string(fault) + " at call " + std::to_string(n) +
                                (n <= calls ? " (" + counting.trace()[n - 1] + ")" : " (none failed)");
      if (held != before && held != after)
        wrong.push_back(where + ": the file holds " + std::to_string(held.size()) + " bytes of neither save");
      else if (error.empty() && fault != std::string("power loss") && held != after)
        wrong.push_back(where + ": reported saved, but the file holds the previous save");
    }
  }
  return wrong;
}

TEST(SaveFaultSweepTest, EveryFailedCallLeavesThePreviousSaveOrTheNewOne) {
  TempDir tmp;
  const std::vector<std::string> wrong = sweep(
      [](const fs::path& file, std::span<const uint8_t> bytes, FileSystem& files) {
        return replaceFileAtomically(file, bytes, files);
      },
      tmp.path() / "data");
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST(SaveFaultSweepTest, CatchesAWriterThatWritesInPlace) {
  TempDir tmp;
  const std::vector<std::string> wrong = sweep(writeInPlace, tmp.path() / "data");
  EXPECT_EQ(wrong, (std::vector<std::string>{"once at call 2 (write player.save): the file holds 0 bytes of neither save",
                                             "from then on at call 2 (write player.save): the file holds 0 bytes of "
                                             "neither save"}));
}

TEST(SaveFaultSweepTest, TheSaveServiceWritesThroughItsFileSystem) {
  TempDir tmp;
  FaultyFileSystem files;
  files.fault = [](const FileCall& call) { return call.kind == FileCall::Kind::Write ? ENOSPC : 0; };
  NrbfSaveFiles saves(files);
  const std::string file = (tmp.path() / "player.save").string();
  EXPECT_NE(saves.writePlayer(file, {1, {0, 0, 0}}).find("No space left on device"), std::string::npos);
  EXPECT_FALSE(saves.exists(file));
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace engine::nrbf_test
