// Kills a process that keeps flushing, at random moments, and checks that
// the file always holds exactly one completed flush.
//
// The writing process is this test binary run again with
// EW_PREFS_CRASH_CHILD_DIR set: a static initialiser sees the variable and
// runs the writer loop before the test framework starts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "prefs_test_support.h"

extern char** environ;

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

struct Writer {
  pid_t pid = -1;
  int ready = -1;  // read end of the child's stdout
};

Writer startWriter(const fs::path& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildDirVariable) + "=" + dir.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), nullptr};

  Writer w;
  const int rc = posix_spawn(&w.pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error("posix_spawn failed");
  }
  w.ready = fds[0];
  return w;
}

bool waitUntilReady(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) != 1) return false;
  char byte = 0;
  return read(fd, &byte, 1) == 1;
}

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
    Writer w = startWriter(dir);
    // Half the kills land anywhere (start-up, recovery of the previous
    // kill's journal), half while flushes are running.
    bool ready = true;
    if (rng() % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    } else {
      ready = waitUntilReady(w.ready, 20000);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 10000));
    }
    kill(w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
    close(w.ready);
    ASSERT_TRUE(ready) << "writer never finished a flush";
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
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
