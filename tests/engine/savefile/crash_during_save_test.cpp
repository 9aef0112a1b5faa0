// Kills a process that keeps saving, at random moments, and checks that the
// file always reads as one whole record: the one before or the one after.
//
// The saving process is this test binary run again with
// EW_NRBF_CRASH_CHILD_FILE set: a static initialiser sees the variable and
// runs the save loop before the test framework starts.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/savefile/nrbf_save_files.h"
#include "stream_bytes.h"
#include "support/self_copy.h"

namespace engine::nrbf_test {
namespace {

constexpr const char* kChildFileVariable = "EW_NRBF_CRASH_CHILD_FILE";

// Every saved record is fixed by its level, so a record mixed from two
// saves would show.
host::PlayerRecord recordFor(int32_t level) {
  const float f = static_cast<float>(level);
  return {level, {f, -2 * f, f + 0.5f}};
}

// Saves levels counting up from what the file holds, until killed. Writes
// one byte to stdout after its first save.
[[noreturn]] void runSaver(const char* file) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  NrbfSaveFiles saves;
  const host::PlayerReadResult start = saves.readPlayer(file);
  int32_t level = start.kind == host::PlayerReadResult::Kind::Player ? start.record.level : 0;
  bool reported = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    ++level;
    const std::string error = saves.writePlayer(file, recordFor(level));
    if (!error.empty()) {
      std::fprintf(stderr, "child: %s\n", error.c_str());
      _exit(3);
    }
    if (!reported) reported = write(STDOUT_FILENO, "r", 1) == 1;
  }
  _exit(0);
}

[[maybe_unused]] const bool kSaverMode = [] {
  if (const char* file = std::getenv(kChildFileVariable)) runSaver(file);
  return false;
}();

TEST(CrashDuringSaveTest, KilledAtAnyMomentTheFileHoldsOneWholeRecord) {
  TempDir tmp;
  const fs::path file = tmp.path() / "player.save";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  NrbfSaveFiles saves;
  constexpr int kMinRounds = 50;
  constexpr int kMaxRounds = 200;
  const auto budget = std::chrono::seconds(4);
  const auto start = std::chrono::steady_clock::now();
  int32_t lastLevel = 0;
  int rounds = 0;
  int roundsThatAdvanced = 0;
  int killsThatLeftATemporaryFile = 0;
  while (rounds < kMaxRounds && (rounds < kMinRounds || std::chrono::steady_clock::now() - start < budget)) {
    ++rounds;
    testsupport::SelfCopy saver(kChildFileVariable, file.string());
    // Every round waits for a first save, so each kill can land mid-save.
    const bool ready = saver.waitUntilReady(20000);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    const bool killed = saver.kill();
    ASSERT_TRUE(ready) << "the saver never finished a save";
    ASSERT_TRUE(killed) << "the saver ended by itself";
    if (entries(tmp.path()).size() > 1) ++killsThatLeftATemporaryFile;

    const host::PlayerReadResult r = saves.readPlayer(file.string());
    ASSERT_EQ(r.kind, host::PlayerReadResult::Kind::Player) << "round " << rounds << ": " << r.reason;
    const host::PlayerRecord expected = recordFor(r.record.level);
    ASSERT_EQ(r.record.position, expected.position) << "round " << rounds << " level " << r.record.level;
    ASSERT_GE(r.record.level, lastLevel) << "round " << rounds << " went back";
    if (r.record.level > lastLevel) ++roundsThatAdvanced;
    lastLevel = r.record.level;
  }
  // The next save clears what the killed savers left.
  ASSERT_EQ(saves.writePlayer(file.string(), recordFor(lastLevel + 1)), "");
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{"player.save"});
  // Not vacuous: kills fell between many different saves, and inside them.
  EXPECT_GE(roundsThatAdvanced, rounds / 2) << rounds << " rounds";
  EXPECT_GT(killsThatLeftATemporaryFile, 0) << rounds << " rounds";
  RecordProperty("rounds", rounds);
  RecordProperty("saves", lastLevel);
  RecordProperty("killsThatLeftATemporaryFile", killsThatLeftATemporaryFile);
}

}  // namespace
}  // namespace engine::nrbf_test
