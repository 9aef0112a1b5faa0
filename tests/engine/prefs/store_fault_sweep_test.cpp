// Every file-system call of an end-of-frame flush, failed in turn: once, from
// then on, and as a power loss that drops what was never synced. Whatever
// fails, the store reads back as the previous end of frame or this one, one
// error line says so, and the game goes on with its values.
#include <gtest/gtest.h>

#include <map>

#include "engine/prefs/preference_store.h"
#include "prefs_test_support.h"
#include "support/faulty_file_system.h"

namespace engine::prefs_test {
namespace {

using testsupport::FaultyFileSystem;
using Values = std::map<std::string, PrefValue>;

enum class Fault { Once, FromThenOn, PowerLoss };

struct SweepCase {
  const char* name;
  Values before;  // the store at the previous end of frame; empty: no file yet
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

Values read(const fs::path& dir) {
  RecordingLog log;
  SqlitePreferenceStore store(dir, log);
  Values out;
  for (auto& e : store.entries()) out.emplace(e.key, e.value);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  return out;
}

std::string show(const Values& values) {
  std::string out = "{";
  for (const auto& [k, v] : values) out += " " + k;
  return out + " }";
}

class StoreFaultSweepTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  // This frame's writes, over any previous state.
  static void frameWrites(SqlitePreferenceStore& store) {
    store.setInt("level", 8);
    store.setFloat("volume", -0.0f);
    store.setString("name", std::string(3000, 'n'));  // spans pages
    store.deleteKey("old");
    for (int i = 0; i < 50; ++i) store.setInt("k" + std::to_string(i), i);
  }

  void prepare() {
    fs::remove_all(dir());
    if (GetParam().before.empty()) return;
    RecordingLog log;
    SqlitePreferenceStore store(dir(), log);
    for (const auto& [k, v] : GetParam().before) {
      if (auto* i = std::get_if<int32_t>(&v)) store.setInt(k, *i);
      if (auto* f = std::get_if<float>(&v)) store.setFloat(k, *f);
      if (auto* t = std::get_if<std::string>(&v)) store.setString(k, *t);
    }
  }

  // The store once this frame's writes are saved.
  static Values after(Values values) {
    values.insert_or_assign("level", 8);
    values.insert_or_assign("volume", -0.0f);
    values.insert_or_assign("name", std::string(3000, 'n'));
    values.erase("old");
    for (int i = 0; i < 50; ++i) values.insert_or_assign("k" + std::to_string(i), i);
    return values;
  }

  // The calls one clean flush of this frame makes.
  int callsOfAFlush() {
    prepare();
    FaultyFileSystem counting;
    RecordingLog log;
    SqlitePreferenceStore store(dir(), log, counting);
    frameWrites(store);
    const int start = counting.calls();
    store.flush();
    EXPECT_TRUE(log.errors.empty());
    return counting.calls() - start;
  }

  fs::path dir() const { return tmp.path() / "data"; }
  TempDir tmp;
};

TEST_P(StoreFaultSweepTest, EveryFailedCallLeavesThePreviousFrameOrThisOne) {
  const Values before = GetParam().before;
  const Values now = after(before);
  const int calls = callsOfAFlush();
  ASSERT_GE(calls, 4) << "the flush must reach the file system through the seam";
  int failedFlushes = 0;
  for (Fault fault : {Fault::Once, Fault::FromThenOn, Fault::PowerLoss}) {
    for (int n = 1; n <= calls + 1; ++n) {
      prepare();
      FaultyFileSystem files;
      RecordingLog log;
      std::string call;
      {
        auto store = std::make_unique<SqlitePreferenceStore>(dir(), log, files);
        frameWrites(*store);
        files.failCall(n, fault == Fault::Once ? FaultyFileSystem::Mode::Once : FaultyFileSystem::Mode::FromThenOn);
        const int start = files.calls();
        store->flush();
        if (files.calls() >= start + n) call = files.trace()[start + n - 1];
        SCOPED_TRACE(::testing::Message() << "fault " << static_cast<int>(fault) << " at call " << n << " (" << call
                                          << ")");
        EXPECT_EQ(log.errors.size(), store->hasPendingChanges() ? 1u : 0u);
        failedFlushes += store->hasPendingChanges();
        // The game goes on: the next frames still see this frame's values,
        // and once the fault has passed, they are saved.
        EXPECT_EQ(store->getInt("level"), 8);
        store->flush();
        if (fault == Fault::Once) {
          EXPECT_FALSE(store->hasPendingChanges());
        }
        EXPECT_LE(log.errors.size(), 1u);
      }
      if (fault == Fault::PowerLoss) files.dropUnsyncedWrites();
      SCOPED_TRACE(::testing::Message() << "fault " << static_cast<int>(fault) << " at call " << n << " (" << call
                                        << ")");
      const Values reread = read(dir());
      if (fault == Fault::Once) {
        EXPECT_TRUE(reread == now) << show(reread);
      } else {
        EXPECT_TRUE(reread == before || reread == now) << show(reread);
      }
      EXPECT_TRUE(filesStartingWith(dir(), "prefs.sqlite3.corrupt-").empty());
    }
  }
  EXPECT_GE(failedFlushes, 2 * calls) << "each failed call must fail the flush";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFaultSweepTest,
                         ::testing::Values(SweepCase{"FirstSave", {}},
                                           SweepCase{"OverAnEarlierFrame",
                                                     {{"level", 3}, {"old", std::string("x")}, {"volume", 0.5f}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::prefs_test
