// Kills a process that keeps flushing, at random moments, and checks that
// the file always holds exactly one completed flush.
//
// The writing process is this test binary run again with
// EW_PREFS_CRASH_CHILD_DIR set: a static initialiser sees the variable and
// runs the writer loop before the test framework starts.
#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "prefs_test_support.h"
#include "support/self_copy.h"

namespace engine::prefs_test {
namespace {

constexpr const char* kChildDirVariable = "EW_PREFS_CRASH_CHILD_DIR";
constexpr int kIntKeys = 16;

std::string intKey(int i) { return "key" + std::to_string(i); }
// Strings of changing length, so that a torn write would show.
std::string textFor(int32_t frame) { return std::string(static_cast<size_t>(frame % 700), '#') + std::to_string(frame); }

class StderrLog : public host::Log {
 public:
  void info(std::string_view line) override { std::fprintf(stderr, "child info: %.*s\n", int(line.size()), line.data()); }
  void error(std::string_view line) override { std::fprintf(stderr, "child error: %.*s\n", int(line.size()), line.data()); }
};

// Sets every key to the next frame number and flushes, until killed. Writes
// one byte to stdout after its first flush.
[[noreturn]] void runWriter(const char* dir) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
  StderrLog log;
  SqlitePreferenceStore store(dir, log);
  int32_t frame = store.getInt(intKey(0));
  bool reported = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    ++frame;
    for (int i = 0; i < kIntKeys; ++i) store.setInt(intKey(i), frame);
    store.setFloat("half", static_cast<float>(frame) * 0.5f);
    store.setString("text", textFor(frame));
    store.flush();
    if (!reported && !store.hasPendingChanges()) {
      reported = write(STDOUT_FILENO, "r", 1) == 1;
    }
  }
  _exit(0);
}

[[maybe_unused]] const bool kWriterMode = [] {
  if (const char* dir = std::getenv(kChildDirVariable)) runWriter(dir);
  return false;
}();

TEST(PrefsCrashTest, KilledAtAnyMomentTheFileHoldsOneCompletedFlush) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "data";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  constexpr int kMinRounds = 50;
  constexpr int kMaxRounds = 150;
  const auto budget = std::chrono::seconds(4);
  const auto start = std::chrono::steady_clock::now();
  int32_t lastFrame = 0;
  int rounds = 0;
  int roundsThatAdvanced = 0;
  int killsInsideATransaction = 0;
  while (rounds < kMaxRounds && (rounds < kMinRounds || std::chrono::steady_clock::now() - start < budget)) {
    ++rounds;
    testsupport::SelfCopy writer(kChildDirVariable, dir.string());
    // Half the kills land anywhere (start-up, recovery of the previous
    // kill's journal), half while flushes are running.
    bool ready = true;
    if (rng() % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    } else {
      ready = writer.waitUntilReady(20000);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 10000));
    }
    const bool killed = writer.kill();
    ASSERT_TRUE(ready) << "writer never finished a flush";
    ASSERT_TRUE(killed) << "writer ended by itself";
    // The journal exists only while a transaction is under way.
    if (fs::exists(dir / "prefs.sqlite3-journal")) ++killsInsideATransaction;

    RecordingLog log;
    SqlitePreferenceStore store(dir, log);
    ASSERT_TRUE(log.errors.empty()) << "round " << rounds << ": " << log.errors.front();
    const int32_t frame = store.getInt(intKey(0));
    for (int i = 1; i < kIntKeys; ++i) ASSERT_EQ(store.getInt(intKey(i)), frame) << "round " << rounds << " key " << i;
    if (frame == 0) {
      ASSERT_TRUE(store.entries().empty()) << "round " << rounds;
    } else {
      ASSERT_EQ(store.getFloat("half"), static_cast<float>(frame) * 0.5f) << "round " << rounds;
      ASSERT_EQ(store.getString("text"), textFor(frame)) << "round " << rounds;
      ASSERT_EQ(store.entries().size(), static_cast<size_t>(kIntKeys + 2));
    }
    ASSERT_GE(frame, lastFrame) << "round " << rounds << " went back";
    if (frame > lastFrame) ++roundsThatAdvanced;
    lastFrame = frame;
  }
  // Not vacuous: kills fell between many different flushes, and inside them.
  EXPECT_GE(roundsThatAdvanced, rounds / 4) << rounds << " rounds";
  EXPECT_GT(killsInsideATransaction, 0) << rounds << " rounds";
  RecordProperty("rounds", rounds);
  RecordProperty("frames", lastFrame);
  RecordProperty("killsInsideATransaction", killsInsideATransaction);
}

}  // namespace
}  // namespace engine::prefs_test
